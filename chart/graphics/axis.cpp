#include "chart/graphics/axis.h"

#include "automation/hresult.h"
#include "chart/graphics/control.h"
#include "chart/graphics/curve.h"
#include "chart/graphics/type_library.h"

namespace chart {

ValueRange CurveRange(const Curve& curve, AxisDirection direction) noexcept
{
    if (direction == AxisDirection::Horizontal)
        return {curve.ScaleLeft(), curve.ScaleRight()};
    return {curve.ScaleBottom(), curve.ScaleTop()};
}

template <class Body>
automation::HRESULT Axis::Member(Body&& body)
{
    return automation::callBoundary(kErrorSource, [&] {
        m_Owner.requireAlive();
        body();
    });
}

void Axis::SetLabel(const std::string& value)
{
    m_Label = value;
    // No client reaches an axis before it is attached, so the texts
    // relayout without asking.
    m_Owner.control().RelayoutAndRedraw();
}

void Axis::SetTextFormat(const std::string& value)
{
    m_TextFormat = value;
    m_Owner.control().RelayoutAndRedraw();
}

void Axis::StoreNumber(double& field, double value)
{
    field = value;
    // While AddAxisX/AddAxisY fill in a new axis it is not attached yet;
    // the control lays out once the axis is in its list.
    if (Attached())
        m_Owner.control().RelayoutAndRedraw();
}

automation::HRESULT Axis::GetLabel(std::string* value)
{
    return Member([&] { *value = Label(); });
}

automation::HRESULT Axis::PutLabel(const std::string& value)
{
    return Member([&] { SetLabel(value); });
}

automation::HRESULT Axis::GetTextFormat(std::string* value)
{
    return Member([&] { *value = TextFormat(); });
}

automation::HRESULT Axis::PutTextFormat(const std::string& value)
{
    return Member([&] { SetTextFormat(value); });
}

automation::HRESULT Axis::GetNumber(const double& field, double* value)
{
    return Member([&] { *value = field; });
}

automation::HRESULT Axis::PutNumber(double& field, double value)
{
    return Member([&] { StoreNumber(field, value); });
}

automation::HRESULT Axis::TakeScaleOf(const automation::Variant& GraphicName, double& low, double& high)
{
    return Member([&] {
        GraphicsControl& owner = m_Owner.control();
        const ValueRange range = CurveRange(owner.FindGraphic(GraphicName), m_direction);
        low = range.low;
        high = range.high;
        owner.RelayoutAndRedraw();
    });
}

const automation::InterfaceDescription& XAxis::Description()
{
    return AxisXDescription();
}

const automation::InterfaceDescription& YAxis::Description()
{
    return AxisYDescription();
}

} // namespace chart

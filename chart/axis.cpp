#include "chart/axis.h"

#include "automation/hresult.h"
#include "chart/control.h"
#include "chart/curve.h"
#include "chart/type_library.h"

namespace chart {

template <class Body>
automation::HRESULT AxisCommon::Member(Body&& body)
{
    return automation::callBoundary(kErrorSource, [&] {
        m_Owner.requireAlive();
        body();
    });
}

void AxisCommon::SetLabel(const std::string& value)
{
    m_Label = value;
    // No client reaches an axis before it is attached, so the texts
    // relayout without asking.
    Owner().RelayoutAndRedraw();
}

void AxisCommon::SetTextFormat(const std::string& value)
{
    m_TextFormat = value;
    Owner().RelayoutAndRedraw();
}

void AxisCommon::StoreNumber(double& field, double value)
{
    field = value;
    // While AddAxisX/AddAxisY fill in a new axis it is not attached yet;
    // the control lays out once the axis is in its list.
    if (Attached())
        Owner().RelayoutAndRedraw();
}

// --- XAxis -------------------------------------------------------------------

const automation::InterfaceDescription& XAxis::Description()
{
    return AxisXDescription();
}

automation::HRESULT XAxis::get_Label(std::string* value)
{
    return Member([&] { *value = Label(); });
}

automation::HRESULT XAxis::put_Label(const std::string& value)
{
    return Member([&] { SetLabel(value); });
}

automation::HRESULT XAxis::get_TextFormat(std::string* value)
{
    return Member([&] { *value = TextFormat(); });
}

automation::HRESULT XAxis::put_TextFormat(const std::string& value)
{
    return Member([&] { SetTextFormat(value); });
}

automation::HRESULT XAxis::get_dx(double* value)
{
    return Member([&] { *value = m_dx; });
}

automation::HRESULT XAxis::put_dx(double value)
{
    return Member([&] { Setdx(value); });
}

automation::HRESULT XAxis::SetScaleAsGraphic(const automation::Variant& GraphicName)
{
    return Member([&] {
        GraphicsControl& owner = Owner();
        const Curve& curve = owner.FindGraphic(GraphicName);
        m_ScaleLeft = curve.ScaleLeft();
        m_ScaleRight = curve.ScaleRight();
        owner.RelayoutAndRedraw();
    });
}

automation::HRESULT XAxis::get_ScaleLeft(double* value)
{
    return Member([&] { *value = m_ScaleLeft; });
}

automation::HRESULT XAxis::put_ScaleLeft(double value)
{
    return Member([&] { SetScaleLeft(value); });
}

automation::HRESULT XAxis::get_ScaleRight(double* value)
{
    return Member([&] { *value = m_ScaleRight; });
}

automation::HRESULT XAxis::put_ScaleRight(double value)
{
    return Member([&] { SetScaleRight(value); });
}

// --- YAxis -------------------------------------------------------------------

const automation::InterfaceDescription& YAxis::Description()
{
    return AxisYDescription();
}

automation::HRESULT YAxis::get_Label(std::string* value)
{
    return Member([&] { *value = Label(); });
}

automation::HRESULT YAxis::put_Label(const std::string& value)
{
    return Member([&] { SetLabel(value); });
}

automation::HRESULT YAxis::get_TextFormat(std::string* value)
{
    return Member([&] { *value = TextFormat(); });
}

automation::HRESULT YAxis::put_TextFormat(const std::string& value)
{
    return Member([&] { SetTextFormat(value); });
}

automation::HRESULT YAxis::get_dy(double* value)
{
    return Member([&] { *value = m_dy; });
}

automation::HRESULT YAxis::put_dy(double value)
{
    return Member([&] { Setdy(value); });
}

automation::HRESULT YAxis::SetScaleAsGraphic(const automation::Variant& GraphicName)
{
    return Member([&] {
        GraphicsControl& owner = Owner();
        const Curve& curve = owner.FindGraphic(GraphicName);
        m_ScaleTop = curve.ScaleTop();
        m_ScaleBottom = curve.ScaleBottom();
        owner.RelayoutAndRedraw();
    });
}

automation::HRESULT YAxis::get_ScaleTop(double* value)
{
    return Member([&] { *value = m_ScaleTop; });
}

automation::HRESULT YAxis::put_ScaleTop(double value)
{
    return Member([&] { SetScaleTop(value); });
}

automation::HRESULT YAxis::get_ScaleBottom(double* value)
{
    return Member([&] { *value = m_ScaleBottom; });
}

automation::HRESULT YAxis::put_ScaleBottom(double value)
{
    return Member([&] { SetScaleBottom(value); });
}

} // namespace chart

#include "chart/graphics/curve.h"

#include "automation/hresult.h"
#include "chart/graphics/control.h"
#include "chart/graphics/type_library.h"

namespace chart {

const automation::InterfaceDescription& Curve::Description()
{
    return GraphicDescription();
}

template <class Body>
automation::HRESULT Curve::Member(Body&& body)
{
    return automation::callBoundary(kErrorSource, [&] {
        m_Owner.requireAlive();
        body();
    });
}

void Curve::ResampleAfterScaleChange()
{
    if (m_Formula.empty())
        return;
    GraphicsControl& owner = m_Owner.control();
    owner.SampleGraphic(*this);
    if (owner.AutoDrawOn())
        owner.DrawChart();
}

automation::HRESULT Curve::get_ScaleLeft(double* value)
{
    return Member([&] { *value = m_ScaleLeft; });
}

automation::HRESULT Curve::put_ScaleLeft(double value)
{
    return Member([&] {
        m_ScaleLeft = value;
        ResampleAfterScaleChange();
    });
}

automation::HRESULT Curve::get_ScaleTop(double* value)
{
    return Member([&] { *value = m_ScaleTop; });
}

automation::HRESULT Curve::put_ScaleTop(double value)
{
    return Member([&] {
        m_ScaleTop = value;
        ResampleAfterScaleChange();
    });
}

automation::HRESULT Curve::GraphicScale(double xLeft, double yBottom, double xRight, double yTop)
{
    return Member([&] {
        m_ScaleLeft = xLeft;
        m_ScaleTop = yTop;
        m_ScaleRight = xRight;
        m_ScaleBottom = yBottom;
        ResampleAfterScaleChange();
    });
}

automation::HRESULT Curve::get_ScaleRight(double* value)
{
    return Member([&] { *value = m_ScaleRight; });
}

automation::HRESULT Curve::put_ScaleRight(double value)
{
    return Member([&] {
        m_ScaleRight = value;
        ResampleAfterScaleChange();
    });
}

automation::HRESULT Curve::get_ScaleBottom(double* value)
{
    return Member([&] { *value = m_ScaleBottom; });
}

automation::HRESULT Curve::put_ScaleBottom(double value)
{
    return Member([&] {
        m_ScaleBottom = value;
        ResampleAfterScaleChange();
    });
}

automation::HRESULT Curve::get_Color(std::int32_t* value)
{
    return Member([&] { *value = m_Color; });
}

automation::HRESULT Curve::put_Color(std::int32_t value)
{
    return Member([&] {
        m_Color = value;
        // The points do not depend on the colour: redraw only.
        GraphicsControl& owner = m_Owner.control();
        if (!m_Formula.empty() && owner.AutoDrawOn())
            owner.DrawChart();
    });
}

automation::HRESULT Curve::get_Formula(std::string* value)
{
    return Member([&] { *value = m_Formula; });
}

automation::HRESULT Curve::put_Formula(const std::string& value)
{
    return Member([&] {
        m_Formula = value;
        // Also an empty formula is sampled (to rows of y = 0); drawing then
        // skips the curve, which is how a host hides it.
        GraphicsControl& owner = m_Owner.control();
        owner.SampleGraphic(*this);
        if (owner.AutoDrawOn())
            owner.DrawChart();
    });
}

void Curve::SetPoints(std::int16_t n, const double* source)
{
    if (n < 0)
        runtime::raise(runtime::ErrorKind::OutOfRange, "a curve needs at least one point");
    // The whole vector is built before it replaces the old one, so a
    // failure leaves the previous points; any plot width a 16-bit count
    // allows is stored as it is.
    std::vector<double> points(source, source + n + 1);
    m_Points = std::move(points);
}

std::span<const double> Curve::GetPoints() const
{
    if (!m_Points)
        runtime::raise(runtime::ErrorKind::OutOfRange, "the curve has not been sampled yet");
    return *m_Points;
}

} // namespace chart

// The chart control's measured data: the members of "_GraphicsData", what
// the drawing reads of the data, and the click on the plot's scale.

#include <cmath>
#include <limits>
#include <string>

#include <QtGlobal>

#include "chart/graphics/control.h"
#include "chart/plot/layout.h"
#include "runtime/error.h"

namespace chart {

namespace {

using runtime::ErrorKind;

constexpr std::int16_t kWidestPen = 16;

void RequireSameLength(automation::DoubleArrayView x, automation::DoubleArrayView y)
{
    if (x.size() != y.size())
        runtime::raise(ErrorKind::InvalidArgument, "X has " + std::to_string(x.size()) + " values and Y "
                                                       + std::to_string(y.size()) + "; a sample takes one of each");
}

DataStyle StyleOf(std::int16_t style)
{
    switch (style) {
    case tarvic::DataLine:
        return DataStyle::Line;
    case tarvic::DataPoints:
        return DataStyle::Points;
    case tarvic::DataSteps:
        return DataStyle::Steps;
    default:
        runtime::raise(ErrorKind::InvalidArgument, "curve style " + std::to_string(style)
                                                       + " (0 line, 1 points, 2 steps)");
    }
}

std::int16_t PenWidth(std::int16_t width)
{
    if (width < 1 || width > kWidestPen)
        runtime::raise(ErrorKind::InvalidArgument,
                       "curve width " + std::to_string(width) + " (1 to " + std::to_string(kWidestPen) + " pixels)");
    return width;
}

} // namespace

automation::HRESULT GraphicsControl::QueryInterface(const automation::Guid& iid, void** object)
{
    if (object && iid == tarvic::IID_GraphicsData) {
        *object = static_cast<tarvic::GraphicsDataDual*>(this);
        AddRef();
        return automation::S_OK;
    }
    return Control::QueryInterface(iid, object);
}

automation::HRESULT GraphicsControl::AddDataCurve(const std::string& Key, automation::DoubleArrayView X,
                                                  automation::DoubleArrayView Y, std::int32_t Color)
{
    return Member([&] {
        RequireSameLength(X, Y);
        DataCurve curve;
        curve.key = Key;
        curve.x.assign(X.begin(), X.end());
        curve.y.assign(Y.begin(), Y.end());
        curve.sweep = IsSweep(curve.x);
        curve.blocks = SummariseSamples(curve.y);
        curve.colour = Color;
        m_DataCurves.append(std::move(curve));
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::SetCurveData(const automation::Variant& Key, automation::DoubleArrayView X,
                                                  automation::DoubleArrayView Y)
{
    return Member([&] {
        RequireSameLength(X, Y);
        DataCurve& curve = m_DataCurves.at(Key);
        // The new samples first: without room for them the old ones stay.
        std::vector<double> x(X.begin(), X.end());
        std::vector<double> y(Y.begin(), Y.end());
        std::vector<SampleBlock> blocks = SummariseSamples(y);
        curve.sweep = IsSweep(x);
        curve.x.swap(x);
        curve.y.swap(y);
        curve.blocks.swap(blocks);
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::DeleteDataCurve(const automation::Variant& Key)
{
    return Member([&] {
        m_DataCurves.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::SetCurveStyle(const automation::Variant& Key, std::int32_t Color,
                                                   std::int16_t Width, std::int16_t Style)
{
    return Member([&] {
        DataCurve& curve = m_DataCurves.at(Key);
        const std::int16_t width = PenWidth(Width);
        const DataStyle style = StyleOf(Style);
        curve.colour = Color;
        curve.width = width;
        curve.style = style;
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::SetCurveAxisY(const automation::Variant& Key, std::int16_t AxisY)
{
    return Member([&] {
        DataCurve& curve = m_DataCurves.at(Key);
        if (AxisY != 0)
            (void)m_AxesY.at(AxisY);  // the position error for an axis that is not there
        curve.axisY = AxisY;
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::get_DataCurveCount(std::int16_t* value)
{
    return Member([&] { *value = m_DataCurves.count(); });
}

automation::HRESULT GraphicsControl::get_DataPointCount(const automation::Variant& Key, std::int32_t* value)
{
    return Member([&] {
        const std::size_t count = m_DataCurves.at(Key).x.size();
        if (count > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
            runtime::raise(ErrorKind::Overflow, "the curve has more samples than a Long counts");
        *value = static_cast<std::int32_t>(count);
    });
}

automation::HRESULT GraphicsControl::SetMarker(const std::string& Key, double X, std::int32_t Color,
                                               const std::string& Caption)
{
    return Member([&] {
        if (!std::isfinite(X))
            runtime::raise(ErrorKind::InvalidArgument, "a marker stands at a finite x");
        if (Marker* marker = m_Markers.find(Key)) {
            marker->x = X;
            marker->colour = Color;
            marker->caption = Caption;
        } else {
            m_Markers.append(Marker{Key, X, Color, Caption});
        }
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::DeleteMarker(const automation::Variant& Key)
{
    return Member([&] {
        m_Markers.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::get_MarkerCount(std::int16_t* value)
{
    return Member([&] { *value = m_Markers.count(); });
}

automation::HRESULT GraphicsControl::ClearData()
{
    return Member([&] {
        m_DataCurves.clear();
        m_Markers.clear();
        DrawIfAutoDraw();
    });
}

GraphicsControl::DataToDraw GraphicsControl::DataViews() const
{
    DataToDraw data;
    data.curves.reserve(m_DataCurves.size());
    for (const DataCurve& curve : m_DataCurves.values()) {
        // A curve whose axis has gone follows the grid.
        const bool onAxis = curve.axisY > 0 && static_cast<std::size_t>(curve.axisY) <= m_AxesY.size();
        const AxisSettings scale = onAxis ? m_AxesY[static_cast<std::size_t>(curve.axisY) - 1]->Settings()
                                          : AxisSettings{m_Grid.m_GridScaleBottom, m_Grid.m_GridScaleTop, 0, {}, {}};
        data.curves.push_back({curve.x, curve.y, curve.colour, curve.width, curve.style, scale.low, scale.high,
                               curve.sweep, curve.blocks});
    }
    data.markers.reserve(m_Markers.size());
    for (const Marker& marker : m_Markers.values())
        data.markers.push_back({marker.x, marker.colour, marker.caption});
    data.view = {m_Grid.m_GridScaleLeft, m_Grid.m_GridScaleRight, data.curves, data.markers};
    return data;
}

void GraphicsControl::OnPlotClicked(QPointF position) noexcept
{
    const PlotLayout& layout = m_Layout;
    const double column = std::floor(position.x());
    const double row = std::floor(position.y());
    const PlotRect plot = PlotRectOf(layout);
    if (!plot.drawable() || !plot.contains(column, row))
        return;
    try {
        // The value whose place is the centre of the pixel under the
        // pointer, as the data curves place their samples.
        const ScaleMap columns = HorizontalMap(layout, m_Grid.m_GridScaleLeft, m_Grid.m_GridScaleRight);
        const ScaleMap rows = VerticalMap(layout, m_Grid.m_GridScaleBottom, m_Grid.m_GridScaleTop);
        const double x = columns.valueAt(column);
        const double y = rows.valueAt(row);
        if (!std::isfinite(x) || !std::isfinite(y))
            return;
        FireClick<tarvic::event_signature::GraphicsPlotClick>(tarvic::graphics_data_events_dispid::PlotClick, x, y);
    } catch (const runtime::RuntimeError& error) {
        // A plot without a scale has no place to report.
        qWarning("Tarvic.Graphics: no PlotClick: %s", error.what());
    }
}

} // namespace chart

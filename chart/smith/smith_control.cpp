#include "chart/smith/smith_control.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <QtGlobal>

#include "chart/common/picture.h"
#include "chart/smith/smith_description.h"
#include "runtime/error.h"

namespace chart {

namespace {

using runtime::ErrorKind;

// Impedances on the chart are passive: R >= 0. An infinite R or X is the
// open circuit, drawn on the rim.
Impedance RequireOnChart(double R, double X)
{
    if (std::isnan(R) || std::isnan(X))
        runtime::raise(ErrorKind::InvalidArgument, "an impedance must be a number");
    if (R < 0)
        runtime::raise(ErrorKind::InvalidArgument, "an impedance with a negative resistance lies outside the chart");
    return {R, X};
}

void RequireWithin(double value, double low, double high, const char* what)
{
    if (!(value >= low && value <= high))
        runtime::raise(ErrorKind::InvalidArgument, std::string(what) + " is out of its range");
}

void RequireFiniteAtLeastZero(double value, const char* what)
{
    if (!(value >= 0) || std::isinf(value))
        runtime::raise(ErrorKind::InvalidArgument, std::string(what) + " must be a finite number of at least 0");
}

void RequireReferenceImpedance(double z0)
{
    if (!(z0 > 0) || std::isinf(z0))
        runtime::raise(ErrorKind::InvalidArgument, "the reference impedance Z0 must be a finite number above 0");
}

template <class T>
T* NewReference(T* object)
{
    object->AddRef();
    return object;
}

} // namespace

const automation::InterfaceDescription& SmithChartControl::Description()
{
    return SmithChartDualDescription();
}

// --- the two dual interfaces -------------------------------------------------------

automation::HRESULT SmithChartControl::QueryInterface(const automation::Guid& iid, void** object)
{
    if (object && iid == tarvic::IID_SmithChartData) {
        *object = static_cast<tarvic::SmithChartData*>(this);
        AddRef();
        return automation::S_OK;
    }
    return Base::QueryInterface(iid, object);
}

SmithChartControl::SmithChartControl()
{
    SmithWidget& widget = *Widget();
    widget.onResize = [this] { OnWidgetResized(); };
    widget.onClick = [this](PixelPoint pointer) { OnWidgetClicked(pointer); };
}

SmithChartControl::~SmithChartControl()
{
    if (SmithWidget* widget = Widget()) {
        widget->onResize = nullptr;
        widget->onClick = nullptr;
    }
}

// --- drawing and the pointer ------------------------------------------------------

SmithView SmithChartControl::View() const
{
    return {m_Settings, m_Points.values(), m_Circles.values(), m_Arcs.values(), m_Paths.values(), m_Traces.values()};
}

void SmithChartControl::ReleaseContents()
{
    m_Points.clear();
    m_Circles.clear();
    m_Arcs.clear();
    m_Paths.clear();
    m_Traces.clear();
}

void SmithChartControl::PrepareTraces()
{
    if (m_Z0 > 0)
        for (SmithTrace& trace : m_Traces.mutableValues())
            trace.useReferenceImpedance(m_Z0);
}

void SmithChartControl::Draw()
{
    SmithWidget& widget = RequireWidget();
    SmithImage& picture = widget.picture();
    ++m_DrawCount;
    // The picture changes even when drawing stops at the fault.
    struct Repaint {
        SmithWidget& widget;
        ~Repaint() { widget.showChanges(); }
    } repaint{widget};
    const bool hasMarks = m_Points.count() > 0 || m_Circles.count() > 0 || m_Arcs.count() > 0 ||
                          m_Paths.count() > 0 || m_Traces.count() > 0;
    PrepareTraces();
    const bool referenced = m_Z0 > 0;
    picture.setTextPixels(SmithTextPixels(picture.width(), picture.height()));
    m_Layout = LayOutSmithChart(picture.width(), picture.height(), m_Z0, picture);
    const SmithView view = View();
    const SmithView shownView = referenced ? view : SmithView{m_Settings, {}, {}, {}, {}, {}};
    DrawSmithChart(picture, m_Layout, shownView);
    // The same chart again at the screen's resolution, for the window.
    if (SmithImage* fine = widget.shownPicture(m_Settings.m_BackColor)) {
        fine->setTextPixels(SmithTextPixels(picture.width(), picture.height()));
        DrawSmithChart(*fine, m_Layout, shownView);
    }
    if (hasMarks && !referenced)
        RequireReferenceImpedance(m_Z0);
}

void SmithChartControl::DrawIfAutoDraw()
{
    if (runtime::isTrue(m_AutoDraw))
        Draw();
}

std::optional<Impedance> SmithChartControl::ImpedanceUnder(PixelPoint pointer) const noexcept
{
    const SmithMap& map = m_Layout.map;
    if (map.isEmpty() || !(map.z0() > 0))
        return std::nullopt;
    Reflection gamma = map.toReflection(pointer);
    const double magnitude = std::abs(gamma);
    // The rim is drawn half a pixel wide on either side of the unit circle;
    // a pointer on its outer half picks the rim itself.
    if (magnitude > 1 + 0.5 / map.radius())
        return std::nullopt;
    if (magnitude > 1)
        gamma /= magnitude;
    Impedance z = map.impedanceOf(gamma);
    if (!std::isfinite(z.R) || !std::isfinite(z.X))
        return std::nullopt;
    z.R = std::max(z.R, 0.0);
    return z;
}

void SmithChartControl::OnWidgetResized() noexcept
{
    if (!ResizeBegins())
        return;
    try {
        Draw();
    } catch (const std::exception& error) {
        qWarning("Tarvic.SmithChart: drawing after a resize failed: %s", error.what());
    }
}

std::optional<SmithChartControl::TracePoint> SmithChartControl::TracePointNear(PixelPoint pointer)
{
    const SmithMap& map = m_Layout.map;
    if (map.isEmpty() || !(m_Z0 > 0))
        return std::nullopt;
    PrepareTraces();
    std::optional<TracePoint> nearest;
    double best = std::numeric_limits<double>::infinity();
    const std::span<const SmithTrace> traces = m_Traces.values();
    for (std::size_t t = 0; t < traces.size(); ++t) {
        double distance = 0;
        const std::optional<std::size_t> index = NearestTracePoint(map, traces[t].reflections(), pointer, &distance);
        if (index && distance < best) {
            best = distance;
            nearest = TracePoint{t, *index};
        }
    }
    return nearest;
}

void SmithChartControl::OnWidgetClicked(PixelPoint pointer) noexcept
{
    const std::optional<Impedance> z = ImpedanceUnder(pointer);
    if (!z)
        return;
    // Read before the first event: its handler may change the traces.
    std::optional<TracePoint> near;
    std::string traceKey;
    try {
        near = TracePointNear(pointer);
        if (near)
            traceKey = m_Traces.values()[near->trace].key();
    } catch (const std::exception& error) {
        qWarning("Tarvic.SmithChart: finding the trace point under the pointer failed: %s", error.what());
        near.reset();
    }
    FireClick<tarvic::event_signature::SmithChartClick>(tarvic::smith_events_dispid::Click, z->R, z->X);
    if (near)
        FireClick<tarvic::event_signature::SmithChartTraceClick>(tarvic::smith_events_dispid::TraceClick, z->R, z->X,
                                                                traceKey, static_cast<std::int32_t>(near->index));
}

// --- settings ------------------------------------------------------------------

// Every setting persists, so every put tells a design host to save.
template <class T>
void SmithChartControl::PutSetting(const char* key, T value)
{
    const PersistedSetting<SmithChartControl>& setting = StoreSetting(*this, PersistedSettings(), key, value);
    if (setting.redraws)
        DrawIfAutoDraw();
    if (setting.notifies)
        NotifyChanged(setting.key);
}

automation::HRESULT SmithChartControl::get_Z0(double* value)
{
    return Member([&] { *value = m_Z0; });
}

automation::HRESULT SmithChartControl::put_Z0(double value)
{
    return Member([&] {
        RequireReferenceImpedance(value);
        PutSetting("Z0", value);
    });
}

automation::HRESULT SmithChartControl::get_GridVisible(runtime::VBool* value)
{
    return Member([&] { *value = m_Settings.m_GridVisible; });
}

automation::HRESULT SmithChartControl::put_GridVisible(runtime::VBool value)
{
    return Member([&] { PutSetting("GridVisible", value); });
}

automation::HRESULT SmithChartControl::get_AdmittanceGrid(runtime::VBool* value)
{
    return Member([&] { *value = m_Settings.m_AdmittanceGrid; });
}

automation::HRESULT SmithChartControl::put_AdmittanceGrid(runtime::VBool value)
{
    return Member([&] { PutSetting("AdmittanceGrid", value); });
}

automation::HRESULT SmithChartControl::get_AutoDraw(runtime::VBool* value)
{
    return Member([&] { *value = m_AutoDraw; });
}

automation::HRESULT SmithChartControl::put_AutoDraw(runtime::VBool value)
{
    // Stored only, as Graphics does: the host asks for the picture when it
    // wants it.
    return Member([&] { PutSetting("AutoDraw", value); });
}

automation::HRESULT SmithChartControl::get_BackColor(std::int32_t* value)
{
    return Member([&] { *value = m_Settings.m_BackColor; });
}

automation::HRESULT SmithChartControl::put_BackColor(std::int32_t value)
{
    return Member([&] { PutSetting("BackColor", value); });
}

// --- the lists -----------------------------------------------------------------

automation::HRESULT SmithChartControl::get_PointsCount(std::int16_t* value)
{
    return Member([&] { *value = m_Points.count(); });
}

automation::HRESULT SmithChartControl::get_CirclesCount(std::int16_t* value)
{
    return Member([&] { *value = m_Circles.count(); });
}

automation::HRESULT SmithChartControl::get_ArcsCount(std::int16_t* value)
{
    return Member([&] { *value = m_Arcs.count(); });
}

automation::HRESULT SmithChartControl::AddPoint(const std::string& Key, double R, double X, std::int32_t Color,
                                                const std::string& Caption)
{
    return Member([&] {
        m_Points.append({RequireOnChart(R, X), Color, Caption}, Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeletePoint(const automation::Variant& Key)
{
    return Member([&] {
        m_Points.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::AddCircle(const std::string& Key, double Magnitude, std::int32_t Color)
{
    return Member([&] {
        RequireWithin(Magnitude, 0, 1, "the magnitude of a reflection coefficient");
        m_Circles.append({Magnitude, Color}, Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeleteCircle(const automation::Variant& Key)
{
    return Member([&] {
        m_Circles.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::AddArc(const std::string& Key, double R, double X, double Length,
                                              double Attenuation, std::int32_t Color)
{
    return Member([&] {
        const Impedance load = RequireOnChart(R, X);
        RequireFiniteAtLeastZero(Length, "the length of a line");
        RequireFiniteAtLeastZero(Attenuation, "the attenuation of a line");
        m_Arcs.append({load, Length, Attenuation, Color}, Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeleteArc(const automation::Variant& Key)
{
    return Member([&] {
        m_Arcs.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::Clear()
{
    return Member([&] {
        m_Points.clear();
        m_Circles.clear();
        m_Arcs.clear();
        m_Paths.clear();
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::get_Image(automation::IPictureDisp** value)
{
    return Member([&] { *value = NewReference(new Picture(RequireWidget().picture().image(), kTexts.source)); });
}

automation::HRESULT SmithChartControl::DrawChart()
{
    return Member([&] { Draw(); });
}

// --- matching paths -------------------------------------------------------------

namespace {

ElementKind RequireElementKind(std::int16_t kind)
{
    switch (kind) {
    case tarvic::smith_path_kind::SeriesReactance:
        return ElementKind::SeriesReactance;
    case tarvic::smith_path_kind::ShuntSusceptance:
        return ElementKind::ShuntSusceptance;
    case tarvic::smith_path_kind::Line:
        return ElementKind::Line;
    default:
        runtime::raise(ErrorKind::InvalidArgument,
                       "the kind of an element is 0 (series reactance), 1 (shunt susceptance) or 2 (line)");
    }
}

} // namespace

automation::HRESULT SmithChartControl::AddPath(const std::string& Key, double R, double X, std::int16_t Kind,
                                               double Amount, std::int32_t Color)
{
    return Member([&] {
        const Impedance start = RequireOnChart(R, X);
        const ElementKind kind = RequireElementKind(Kind);
        if (kind == ElementKind::Line)
            RequireFiniteAtLeastZero(Amount, "the length of a line");
        else if (!std::isfinite(Amount))
            runtime::raise(ErrorKind::InvalidArgument, "the amount of an element must be a finite number");
        m_Paths.append({start, kind, Amount, Color}, Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeletePath(const automation::Variant& Key)
{
    return Member([&] {
        m_Paths.remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::get_PathsCount(std::int16_t* value)
{
    return Member([&] { *value = m_Paths.count(); });
}

// --- traces and markers -----------------------------------------------------------

namespace {

void RequireSameLength(automation::DoubleArrayView R, automation::DoubleArrayView X)
{
    if (R.size() != X.size())
        runtime::raise(ErrorKind::InvalidArgument, "R and X of a trace must have the same number of elements");
}

} // namespace

automation::HRESULT SmithChartControl::AddTrace(const std::string& Key, automation::DoubleArrayView R,
                                                automation::DoubleArrayView X, std::int32_t Color)
{
    return Member([&] {
        RequireSameLength(R, X);
        m_Traces.append(SmithTrace(Key, R.span(), X.span(), Color), Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::SetTraceData(const automation::Variant& Trace, automation::DoubleArrayView R,
                                                    automation::DoubleArrayView X)
{
    return Member([&] {
        SmithTrace& trace = m_Traces.find(Trace);
        RequireSameLength(R, X);
        trace.setData(R.span(), X.span());
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeleteTrace(const automation::Variant& Trace)
{
    return Member([&] {
        m_Traces.remove(Trace);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::ClearTraces()
{
    return Member([&] {
        m_Traces.clear();
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::get_TracesCount(std::int16_t* value)
{
    return Member([&] { *value = m_Traces.count(); });
}

automation::HRESULT SmithChartControl::AddMarker(const automation::Variant& Trace, const std::string& Key,
                                                 std::int32_t Index, std::int32_t Color, const std::string& Caption)
{
    return Member([&] {
        SmithTrace& trace = m_Traces.find(Trace);
        if (Index < 0 || static_cast<std::size_t>(Index) >= trace.size())
            runtime::raise(ErrorKind::OutOfRange, "a marker's index lies outside its trace's points");
        trace.markers().append({Index, Color, Caption}, Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::DeleteMarker(const automation::Variant& Trace, const automation::Variant& Key)
{
    return Member([&] {
        m_Traces.find(Trace).markers().remove(Key);
        DrawIfAutoDraw();
    });
}

automation::HRESULT SmithChartControl::get_MarkersCount(const automation::Variant& Trace, std::int16_t* value)
{
    return Member([&] { *value = m_Traces.find(Trace).markers().count(); });
}

// --- hosting -------------------------------------------------------------------

automation::HRESULT SmithChartControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                                 std::int32_t height)
{
    return Member([&] { PlaceWindow(left, top, width, height); });
}

} // namespace chart

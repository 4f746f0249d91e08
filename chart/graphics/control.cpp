#include "chart/graphics/control.h"

#include <utility>

#include <QtGlobal>

#include "chart/about/about_box.h"
#include "chart/formula/formula.h"
#include "chart/plot/layout.h"
#include "chart/common/picture.h"
#include "chart/plot/rendering.h"
#include "chart/graphics/sampling.h"
#include "chart/graphics/type_library.h"
#include "runtime/error.h"
#include "toolkit/units.h"

namespace chart {

namespace {

// The window's finer picture on a screen of ratio above 1: the same view
// drawn again; its faults are the control's picture's and were reported
// there, so this drawing passes over them.
void DrawShownPicture(ChartWidget& widget, const ChartView& view) noexcept
{
    try {
        if (ShownSurface* shown = widget.shownSurface())
            (void)DrawGraphicsTolerant(*shown, view);
    } catch (const std::exception& error) {
        qWarning("Tarvic.Graphics: the window's picture at the screen's resolution failed: %s", error.what());
    }
}

} // namespace

// The curves as the drawing reads them, in list order.
class GraphicsControl::CurveList final : public CurveSource {
public:
    explicit CurveList(const OrderedList<Curve>& curves) : m_curves(curves) {}
    std::size_t curveCount() const override { return m_curves.size(); }
    bool hasFormula(std::size_t index) const override { return !m_curves[index]->Formula().empty(); }
    runtime::Colour curveColor(std::size_t index) const override { return m_curves[index]->Color(); }
    std::span<const double> curvePoints(std::size_t index) const override { return m_curves[index]->GetPoints(); }

private:
    const OrderedList<Curve>& m_curves;
};

namespace {

// The extent of a control placed on a host, in twips.
constexpr int kDefaultWidthTwips = 6015;
constexpr int kDefaultHeightTwips = 5115;

// A host that never sizes the control still draws on, and gets pictures
// of, a control of the default extent. Geometry and layout stay as they
// are until the first layout.
void GiveDefaultExtent(ChartWidget& widget)
{
    const int width = toolkit::twipsToPixelsX(kDefaultWidthTwips);
    const int height = toolkit::twipsToPixelsY(kDefaultHeightTwips);
    widget.resize(width, height);
    widget.surface().resize(width, height);
}

} // namespace

const automation::InterfaceDescription& GraphicsControl::Description()
{
    return GraphicsDualDescription();
}

GraphicsControl::GraphicsControl()
    : m_Grid{runtime::VFalse, runtime::VFalse, 0, 0, 0, 0, 0, 0},
      m_Anchor(std::make_shared<GraphicsControl*>(this))
{
    ChartWidget& widget = *Widget();
    widget.onResize = [this] { OnWidgetResized(); };
    widget.onClickAt = [this](QPointF position) { OnWidgetClicked(position); };
    GiveDefaultExtent(widget);
}

GraphicsControl::~GraphicsControl()
{
    OrphanChildren();
    if (ChartWidget* widget = Widget()) {
        widget->onResize = nullptr;
        widget->onClickAt = nullptr;
    }
}

// --- lists and lookups ---------------------------------------------------------

namespace {

template <class T>
T* NewReference(T* object)
{
    object->AddRef();
    return object;
}

} // namespace

Curve& GraphicsControl::FindGraphic(const automation::Variant& GraphicName) const
{
    return *m_Graphics.at(GraphicName);
}

template <class A>
std::vector<AxisSettings> GraphicsControl::SettingsOf(const OrderedList<A>& axes)
{
    std::vector<AxisSettings> settings;
    settings.reserve(axes.size());
    for (std::size_t i = 0; i < axes.size(); ++i)
        settings.push_back(axes[i]->Settings());
    return settings;
}

std::vector<AxisSettings> GraphicsControl::XAxisSettings() const
{
    return SettingsOf(m_AxesX);
}

std::vector<AxisSettings> GraphicsControl::YAxisSettings() const
{
    return SettingsOf(m_AxesY);
}

void GraphicsControl::OrphanChildren() noexcept
{
    *m_Anchor = nullptr;
    m_Anchor = std::make_shared<GraphicsControl*>(this);
}

// --- layout, sampling, drawing ---------------------------------------------------

void GraphicsControl::RelayoutAndRedraw()
{
    ComputeLayout();
    DrawIfAutoDraw();
}

void GraphicsControl::ComputeLayout()
{
    ChartWidget& widget = RequireWidget();
    const std::vector<AxisSettings> xAxes = XAxisSettings();
    const std::vector<AxisSettings> yAxes = YAxisSettings();
    ++m_LayoutCount;
    chart::ComputeLayout(m_Layout, m_AxisMeasures, xAxes, yAxes, widget.surface(), widget.surface().width(),
                         widget.surface().height());
    for (std::size_t i = 0; i < m_Graphics.size(); ++i)
        if (!m_Graphics[i]->Formula().empty())
            SampleGraphic(*m_Graphics[i]);
}

void GraphicsControl::SampleGraphic(Curve& curve)
{
    // Last, so that any fault of the sampling leaves the curve's previous
    // points.
    if (SampleCurveRows(m_Layout, curve))
        curve.SetPoints(static_cast<std::int16_t>(m_Layout.m_PlotWidth - 1), g_YValues.data());
}

void GraphicsControl::DrawChart()
{
    ChartWidget& widget = RequireWidget();
    const std::vector<AxisSettings> xAxes = XAxisSettings();
    const std::vector<AxisSettings> yAxes = YAxisSettings();
    const CurveList curves(m_Graphics);
    const DataToDraw data = DataViews();
    ++m_DrawCount;
    // The picture changes even when drawing stops at a fault half way.
    const ChartView view{m_Layout, m_AxisMeasures, m_Grid, xAxes, yAxes, curves, &data.view};
    struct Repaint {
        ChartWidget& widget;
        const ChartView& view;
        ~Repaint()
        {
            DrawShownPicture(widget, view);
            widget.update();
        }
    } repaint{widget, view};
    chart::DrawGraphics(widget.surface(), view);
}

void GraphicsControl::DrawIfAutoDraw()
{
    if (AutoDrawOn())
        DrawChart();
}

void GraphicsControl::OnWidgetResized() noexcept
{
    if (!ResizeBegins())
        return;
    try {
        ChartWidget& widget = RequireWidget();
        const std::vector<AxisSettings> xAxes = XAxisSettings();
        const std::vector<AxisSettings> yAxes = YAxisSettings();
        PlotLayout candidate = m_Layout;
        bool laidOut = false;
        ++m_LayoutCount;
        try {
            // The measures depend on the axes alone, so they are kept even
            // when the layout fails.
            chart::ComputeLayout(candidate, m_AxisMeasures, xAxes, yAxes, widget.surface(),
                                 widget.surface().width(), widget.surface().height());
            m_Layout = candidate;
            laidOut = true;
        } catch (const runtime::RuntimeError& error) {
            qWarning("Tarvic.Graphics: layout after a resize failed, the previous layout stays: %s", error.what());
        }
        if (laidOut) {
            for (std::size_t i = 0; i < m_Graphics.size(); ++i) {
                Curve& curve = *m_Graphics[i];
                if (curve.Formula().empty())
                    continue;
                try {
                    SampleGraphic(curve);
                } catch (const runtime::RuntimeError& error) {
                    qWarning("Tarvic.Graphics: sampling curve %zu after a resize failed: %s", i + 1, error.what());
                }
            }
        }
        const CurveList curves(m_Graphics);
        const DataToDraw data = DataViews();
        ++m_DrawCount;
        const ChartView view{m_Layout, m_AxisMeasures, m_Grid, xAxes, yAxes, curves, &data.view};
        const std::string fault = DrawGraphicsTolerant(widget.surface(), view);
        if (!fault.empty())
            qWarning("Tarvic.Graphics: drawing after a resize skipped a fault: %s", fault.c_str());
        DrawShownPicture(widget, view);
        widget.update();
    } catch (const std::exception& error) {
        qWarning("Tarvic.Graphics: resize handling failed: %s", error.what());
    }
}

void GraphicsControl::OnWidgetClicked(QPointF position) noexcept
{
    FireClick<tarvic::event_signature::GraphicsClick>(tarvic::events_dispid::Click);
    // A sink may have closed the control from inside Click.
    if (!IsClosed())
        OnPlotClicked(position);
}

// --- settings ------------------------------------------------------------------

template <class T>
void GraphicsControl::PutSetting(const char* key, T value)
{
    const PersistedSetting<GraphicsControl>& setting = StoreSetting(*this, PersistedSettings(), key, value);
    if (setting.redraws)
        DrawIfAutoDraw();
    if (setting.notifies)
        NotifyChanged(setting.key);
}

automation::HRESULT GraphicsControl::get_FrameVisible(runtime::VBool* value)
{
    return Member([&] { *value = m_Grid.m_FrameVisible; });
}

automation::HRESULT GraphicsControl::put_FrameVisible(runtime::VBool value)
{
    return Member([&] { PutSetting("FrameVisible", value); });
}

automation::HRESULT GraphicsControl::get_GridVisible(runtime::VBool* value)
{
    return Member([&] { *value = m_Grid.m_GridVisible; });
}

automation::HRESULT GraphicsControl::put_GridVisible(runtime::VBool value)
{
    return Member([&] { PutSetting("GridVisible", value); });
}

automation::HRESULT GraphicsControl::get_GridScaleLeft(double* value)
{
    return Member([&] { *value = m_Grid.m_GridScaleLeft; });
}

automation::HRESULT GraphicsControl::put_GridScaleLeft(double value)
{
    return Member([&] { PutSetting("GridScaleLeft", value); });
}

automation::HRESULT GraphicsControl::get_GridScaleTop(double* value)
{
    return Member([&] { *value = m_Grid.m_GridScaleTop; });
}

automation::HRESULT GraphicsControl::put_GridScaleTop(double value)
{
    return Member([&] { PutSetting("GridScaleTop", value); });
}

automation::HRESULT GraphicsControl::get_GridScaleRight(double* value)
{
    return Member([&] { *value = m_Grid.m_GridScaleRight; });
}

automation::HRESULT GraphicsControl::put_GridScaleRight(double value)
{
    return Member([&] { PutSetting("GridScaleRight", value); });
}

automation::HRESULT GraphicsControl::get_GridScaleBottom(double* value)
{
    return Member([&] { *value = m_Grid.m_GridScaleBottom; });
}

automation::HRESULT GraphicsControl::put_GridScaleBottom(double value)
{
    return Member([&] { PutSetting("GridScaleBottom", value); });
}

automation::HRESULT GraphicsControl::get_Griddx(double* value)
{
    return Member([&] { *value = m_Grid.m_Griddx; });
}

automation::HRESULT GraphicsControl::put_Griddx(double value)
{
    return Member([&] { PutSetting("Griddx", value); });
}

automation::HRESULT GraphicsControl::get_Griddy(double* value)
{
    return Member([&] { *value = m_Grid.m_Griddy; });
}

automation::HRESULT GraphicsControl::put_Griddy(double value)
{
    return Member([&] { PutSetting("Griddy", value); });
}

automation::HRESULT GraphicsControl::GridScale(double xLeft, double yBottom, double xRight, double yTop, double dx,
                                               double dy)
{
    return Member([&] {
        m_Grid.m_GridScaleLeft = xLeft;
        m_Grid.m_GridScaleRight = xRight;
        m_Grid.m_GridScaleTop = yTop;
        m_Grid.m_GridScaleBottom = yBottom;
        m_Grid.m_Griddx = dx;
        m_Grid.m_Griddy = dy;
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::SetGridScaleAsFirstAxis()
{
    // One field at a time: without a vertical axis the horizontal values
    // are taken and the call fails at the first vertical one.
    return Member([&] {
        m_Grid.m_GridScaleLeft = m_AxesX.at(1)->Settings().low;
        m_Grid.m_GridScaleRight = m_AxesX.at(1)->Settings().high;
        m_Grid.m_GridScaleTop = m_AxesY.at(1)->Settings().high;
        m_Grid.m_GridScaleBottom = m_AxesY.at(1)->Settings().low;
        m_Grid.m_Griddx = m_AxesX.at(1)->Settings().step;
        m_Grid.m_Griddy = m_AxesY.at(1)->Settings().step;
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::get_AutoDraw(runtime::VBool* value)
{
    return Member([&] { *value = m_AutoDraw; });
}

automation::HRESULT GraphicsControl::put_AutoDraw(runtime::VBool value)
{
    // Only stored: the host asks for the picture when it wants it.
    return Member([&] { PutSetting("AutoDraw", value); });
}

// --- lists ---------------------------------------------------------------------

template <class A>
void GraphicsControl::DeleteAxis(OrderedList<A>& axes, std::int16_t Index)
{
    axes.removeAt(Index);
    RelayoutAndRedraw();
}

automation::HRESULT GraphicsControl::DeleteAxisX(std::int16_t Index)
{
    return Member([&] { DeleteAxis(m_AxesX, Index); });
}

automation::HRESULT GraphicsControl::DeleteAxisY(std::int16_t Index)
{
    return Member([&] { DeleteAxis(m_AxesY, Index); });
}

automation::HRESULT GraphicsControl::get_GraphicsCount(std::int16_t* value)
{
    return Member([&] { *value = m_Graphics.count(); });
}

automation::HRESULT GraphicsControl::get_AxisXCount(std::int16_t* value)
{
    return Member([&] { *value = m_AxesX.count(); });
}

automation::HRESULT GraphicsControl::get_AxisYCount(std::int16_t* value)
{
    return Member([&] { *value = m_AxesY.count(); });
}

automation::HRESULT GraphicsControl::DeleteGraphic(const automation::Variant& GraphicName)
{
    return Member([&] {
        // Curves take no room in the margins, so there is no relayout.
        m_Graphics.remove(GraphicName);
        DrawIfAutoDraw();
    });
}

automation::HRESULT GraphicsControl::get_Graphic(const automation::Variant& GraphicName, tarvic::Graphic** value)
{
    return Member([&] { *value = NewReference(&FindGraphic(GraphicName)); });
}

automation::HRESULT GraphicsControl::get_AxisX(const automation::Variant& Index, tarvic::AxisX** value)
{
    return Member([&] { *value = NewReference(m_AxesX.at(Index)); });
}

automation::HRESULT GraphicsControl::get_AxisY(const automation::Variant& Index, tarvic::AxisY** value)
{
    return Member([&] { *value = NewReference(m_AxesY.at(Index)); });
}

automation::HRESULT GraphicsControl::AddGraphic(const std::string& GraphicName)
{
    return Member([&] {
        automation::ComPtr<Curve> curve(new Curve());
        curve->SetOwner(OwnerLink(m_Anchor));
        // A curve without a name is reachable by position only. Nothing is
        // drawn: the curve shows once it has a formula.
        if (GraphicName.empty())
            m_Graphics.append(std::move(curve));
        else
            m_Graphics.append(std::move(curve), GraphicName);
    });
}

template <class A>
void GraphicsControl::AddAxis(OrderedList<A>& axes, double low, double high, double step,
                              const automation::Variant& GraphicName)
{
    automation::ComPtr<A> axis(new A());
    // An empty text is present too and is looked up like any name.
    const ValueRange range = GraphicName.deref().isMissing() ? ValueRange{low, high}
                                                               : CurveRange(FindGraphic(GraphicName), A::kDirection);
    axis->SetLow(range.low);
    axis->SetHigh(range.high);
    axis->SetStep(step);
    axis->SetOwner(OwnerLink(m_Anchor));
    axes.append(axis);
    RelayoutAndRedraw();
}

automation::HRESULT GraphicsControl::AddAxisX(double ScaleLeft, double ScaleRight, double dx,
                                              const automation::Variant& GraphicName)
{
    return Member([&] { AddAxis(m_AxesX, ScaleLeft, ScaleRight, dx, GraphicName); });
}

automation::HRESULT GraphicsControl::AddAxisY(double ScaleBottom, double ScaleTop, double dy,
                                              const automation::Variant& GraphicName)
{
    return Member([&] { AddAxis(m_AxesY, ScaleBottom, ScaleTop, dy, GraphicName); });
}

// --- the rest of the default interface --------------------------------------------

automation::HRESULT GraphicsControl::About()
{
    return Member([] { ShowAboutBox(); });
}

automation::HRESULT GraphicsControl::get_Image(automation::IPictureDisp** value)
{
    return Member([&] { *value = NewReference(new Picture(RequireWidget().surface().image(), kTexts.source)); });
}

automation::HRESULT GraphicsControl::DrawGraphics()
{
    return Member([&] { DrawChart(); });
}

// --- hosting -------------------------------------------------------------------

void GraphicsControl::RequireLayoutRoom(ChartWidget& widget, std::int32_t width, std::int32_t height) const
{
    const std::vector<AxisSettings> xAxes = XAxisSettings();
    const std::vector<AxisSettings> yAxes = YAxisSettings();
    const auto layOut = [&](float w, float h) {
        PlotLayout candidate = m_Layout;
        chart::ComputeLayout(candidate, xAxes, yAxes, widget.surface(), w, h);
    };
    try {
        layOut(static_cast<float>(width), static_cast<float>(height));
    } catch (const runtime::RuntimeError&) {
        // Settings that cannot be laid out at any size stay the resize's
        // tolerant business, as before; only the size itself is refused.
        try {
            layOut(static_cast<float>(widget.surface().width()), static_cast<float>(widget.surface().height()));
        } catch (const runtime::RuntimeError&) {
            return;
        }
        throw;
    }
}

automation::HRESULT GraphicsControl::SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                               std::int32_t height)
{
    return Member([&] {
        // A size the layout cannot hold (its pixel measures are 16-bit) fails
        // here, before the picture or the layout change; a resize would only
        // log it and leave the old picture in a larger window.
        ChartWidget& widget = RequireBoundsWidget(width, height);
        if (QSize(width, height) != widget.size())
            RequireLayoutRoom(widget, width, height);
        PlaceWindow(left, top, width, height);
    });
}

void GraphicsControl::ReleaseContents()
{
    m_Graphics.clear();
    m_DataCurves.clear();
    m_Markers.clear();
    m_AxesX.clear();
    m_AxesY.clear();
    OrphanChildren();
}

} // namespace chart

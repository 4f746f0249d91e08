#pragma once
// The chart control "Graphics": three ordered lists (curves, horizontal and
// vertical axes), the grid and frame settings, the automatic-redraw switch
// and the plot geometry; its default interface, hosting and events.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "chart/graphics/axis.h"
#include "chart/plot/chart_widget.h"
#include "chart/common/control_object.h"
#include "chart/graphics/curve.h"
#include "chart/graphics/data_curves.h"
#include "chart/graphics/data_interface.h"
#include "chart/plot/layout.h"
#include "chart/common/ordered_list.h"
#include "chart/common/settings_table.h"
#include "chart/graphics/owner_link.h"
#include "chart/plot/plot_model.h"
#include "chart/tarvic_graphics.h"
#include "chart/graphics/type_library.h"

namespace chart {

class GraphicsControl final : public ControlObject<GraphicsControl, tarvic::GraphicsDual, ChartWidget>,
                              public GraphicsDataDispatch {
    using Control = ControlObject<GraphicsControl, tarvic::GraphicsDual, ChartWidget>;

public:
    static constexpr automation::Guid kIid = tarvic::IID_GraphicsDual;
    static constexpr ControlTexts kTexts{kErrorSource, "the chart control has been closed by its host",
                                         "the chart control's window no longer exists"};
    static const automation::InterfaceDescription& Description();
    // The control's IDispatch serves "_GraphicsData" too.
    static const automation::InterfaceDescription& SecondDescription() { return GraphicsDataDescription(); }
    void* SecondInterface() noexcept { return static_cast<tarvic::GraphicsDataDual*>(this); }

    // The settings hold the zero values of a new instance until the host
    // runs InitNew or Load.
    GraphicsControl();

    // tarvic::GraphicsDual
    automation::HRESULT get_FrameVisible(runtime::VBool* value) override;
    automation::HRESULT put_FrameVisible(runtime::VBool value) override;
    automation::HRESULT get_GridVisible(runtime::VBool* value) override;
    automation::HRESULT put_GridVisible(runtime::VBool value) override;
    automation::HRESULT get_GridScaleLeft(double* value) override;
    automation::HRESULT put_GridScaleLeft(double value) override;
    automation::HRESULT get_GridScaleTop(double* value) override;
    automation::HRESULT put_GridScaleTop(double value) override;
    automation::HRESULT get_GridScaleRight(double* value) override;
    automation::HRESULT put_GridScaleRight(double value) override;
    automation::HRESULT get_GridScaleBottom(double* value) override;
    automation::HRESULT put_GridScaleBottom(double value) override;
    automation::HRESULT get_Griddx(double* value) override;
    automation::HRESULT put_Griddx(double value) override;
    automation::HRESULT get_Griddy(double* value) override;
    automation::HRESULT put_Griddy(double value) override;
    automation::HRESULT GridScale(double xLeft, double yBottom, double xRight, double yTop, double dx,
                                  double dy) override;
    automation::HRESULT SetGridScaleAsFirstAxis() override;
    automation::HRESULT get_AutoDraw(runtime::VBool* value) override;
    automation::HRESULT put_AutoDraw(runtime::VBool value) override;
    automation::HRESULT DeleteAxisX(std::int16_t Index) override;
    automation::HRESULT DeleteAxisY(std::int16_t Index) override;
    automation::HRESULT get_GraphicsCount(std::int16_t* value) override;
    automation::HRESULT get_AxisXCount(std::int16_t* value) override;
    automation::HRESULT get_AxisYCount(std::int16_t* value) override;
    automation::HRESULT DeleteGraphic(const automation::Variant& GraphicName) override;
    automation::HRESULT get_Graphic(const automation::Variant& GraphicName, tarvic::Graphic** value) override;
    automation::HRESULT get_AxisX(const automation::Variant& Index, tarvic::AxisX** value) override;
    automation::HRESULT get_AxisY(const automation::Variant& Index, tarvic::AxisY** value) override;
    automation::HRESULT AddGraphic(const std::string& GraphicName) override;
    automation::HRESULT AddAxisX(double ScaleLeft, double ScaleRight, double dx,
                                 const automation::Variant& GraphicName) override;
    automation::HRESULT AddAxisY(double ScaleBottom, double ScaleTop, double dy,
                                 const automation::Variant& GraphicName) override;
    automation::HRESULT About() override;
    automation::HRESULT get_Image(automation::IPictureDisp** value) override;
    automation::HRESULT DrawGraphics() override;

    // tarvic::GraphicsDataDual (data_members.cpp)
    automation::HRESULT AddDataCurve(const std::string& Key, automation::DoubleArrayView X,
                                     automation::DoubleArrayView Y, std::int32_t Color) override;
    automation::HRESULT SetCurveData(const automation::Variant& Key, automation::DoubleArrayView X,
                                     automation::DoubleArrayView Y) override;
    automation::HRESULT DeleteDataCurve(const automation::Variant& Key) override;
    automation::HRESULT SetCurveStyle(const automation::Variant& Key, std::int32_t Color, std::int16_t Width,
                                      std::int16_t Style) override;
    automation::HRESULT SetCurveAxisY(const automation::Variant& Key, std::int16_t AxisY) override;
    automation::HRESULT get_DataCurveCount(std::int16_t* value) override;
    automation::HRESULT get_DataPointCount(const automation::Variant& Key, std::int32_t* value) override;
    automation::HRESULT SetMarker(const std::string& Key, double X, std::int32_t Color,
                                  const std::string& Caption) override;
    automation::HRESULT DeleteMarker(const automation::Variant& Key) override;
    automation::HRESULT get_MarkerCount(std::int16_t* value) override;
    automation::HRESULT ClearData() override;

    // IUnknown of every interface: "_GraphicsData" beside the control's own.
    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override;
    std::uint32_t AddRef() override { return Control::AddRef(); }
    std::uint32_t Release() override { return Control::Release(); }

    // automation::IControl, its own part (persistence in persistence.cpp)
    automation::HRESULT InitNew() override;
    automation::HRESULT Load(const automation::PropertyBag& bag) override;
    automation::HRESULT Save(automation::PropertyBag& bag) override;
    automation::HRESULT SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height) override;

    // Operations for the library's own classes; they throw.
    // The curve under a name, or at a 1-based position when a number is given.
    Curve& FindGraphic(const automation::Variant& GraphicName) const;
    // ComputeLayout, then a drawing when AutoDraw is True.
    void RelayoutAndRedraw();
    // The margins and plot size from the axes and the surface, then every
    // curve with a formula resampled, in list order.
    void ComputeLayout();
    // One x value per plot column through the curve's formula, each result
    // mapped to its pixel row; the points are replaced last.
    void SampleGraphic(Curve& curve);
    // Clears the surface and draws everything (the DrawGraphics member).
    void DrawChart();
    bool AutoDrawOn() const noexcept { return runtime::isTrue(m_AutoDraw); }

    // Observation points for tests and hosts' diagnostics.
    const PlotLayout& Layout() const noexcept { return m_Layout; }
    std::uint64_t LayoutCount() const noexcept { return m_LayoutCount; }
    std::uint64_t DrawCount() const noexcept { return m_DrawCount; }

private:
    friend class DualObject<GraphicsControl, tarvic::GraphicsDual>;
    ~GraphicsControl();

    class CurveList;

    void DrawIfAutoDraw();
    // The persisted settings, the puts' store and what each put does.
    static SettingsTable<GraphicsControl> PersistedSettings();
    template <class T>
    void PutSetting(const char* key, T value);
    // The data curves and markers as the drawing reads them.
    struct DataToDraw {
        std::vector<DataCurveView> curves;
        std::vector<MarkerView> markers;
        DataView view;
    };
    DataToDraw DataViews() const;
    void OnPlotClicked(QPointF position) noexcept;
    void LoadDataCurves(const automation::PropertyBag& bag);
    void SaveDataCurves(automation::PropertyBag& bag) const;
    template <class A>
    static std::vector<AxisSettings> SettingsOf(const OrderedList<A>& axes);
    std::vector<AxisSettings> XAxisSettings() const;
    std::vector<AxisSettings> YAxisSettings() const;
    // Fails with the layout's error when the axes fit the current picture
    // but not one of width × height.
    void RequireLayoutRoom(ChartWidget& widget, std::int32_t width, std::int32_t height) const;
    template <class A>
    void AddAxis(OrderedList<A>& axes, double low, double high, double step, const automation::Variant& GraphicName);
    template <class A>
    void DeleteAxis(OrderedList<A>& axes, std::int16_t Index);
    // Cuts every curve and axis off this control; they fail cleanly from
    // now on if a host still holds them.
    void OrphanChildren() noexcept;
    // Close empties the lists and cuts their elements off.
    void ReleaseContents() override;

    // The resize rule, where no caller waits for an error: lay out (keeping
    // the previous layout on a fault) and draw tolerantly; faults go to the
    // developer log.
    void OnWidgetResized() noexcept;
    void OnWidgetClicked(QPointF position) noexcept;

    OrderedList<Curve> m_Graphics;
    KeyedValues<DataCurve> m_DataCurves;
    KeyedValues<Marker> m_Markers;
    OrderedList<XAxis> m_AxesX;
    OrderedList<YAxis> m_AxesY;
    // m_PlotWidth, m_PlotHeight and the four margins, written only by the layout.
    PlotLayout m_Layout;
    // The axes as the last layout measured them, for the drawing.
    AxisMeasures m_AxisMeasures;
    // m_FrameVisible, m_GridVisible, the grid scale and steps.
    GridSettings m_Grid;
    runtime::VBool m_AutoDraw = runtime::VFalse;

    ControlAnchor m_Anchor;
    std::uint64_t m_LayoutCount = 0;
    std::uint64_t m_DrawCount = 0;
};

} // namespace chart

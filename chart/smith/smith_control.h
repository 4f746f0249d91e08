#pragma once
// The Smith chart control "SmithChart": the reference impedance, the grid
// switches and back colour, the host's points, circles and arcs in keyed
// lists, and the map of its last drawing, through which a click is read
// back as an impedance; its default interface, hosting and events.

#include <cstdint>
#include <optional>
#include <string>

#include "chart/common/control_object.h"
#include "chart/common/keyed_list.h"
#include "chart/common/settings_table.h"
#include "chart/common/second_dispatch.h"
#include "chart/smith/smith_description.h"
#include "chart/smith/smith_drawing.h"
#include "chart/smith/smith_widget.h"
#include "chart/tarvic_graphics.h"

namespace chart {

// The source named in the error information of the Smith chart's members.
inline constexpr char kSmithErrorSource[] = "Tarvic.SmithChart";

class SmithChartControl final
    : public ControlObject<SmithChartControl, tarvic::SmithChartDual, SmithWidget>,
      public SecondDispatch<tarvic::SmithChartData, &SmithChartDataDescription> {
    using Base = ControlObject<SmithChartControl, tarvic::SmithChartDual, SmithWidget>;

public:
    static constexpr automation::Guid kIid = tarvic::IID_SmithChartDual;
    static constexpr ControlTexts kTexts{kSmithErrorSource, "the Smith chart has been closed by its host",
                                         "the Smith chart's window no longer exists"};
    static const automation::InterfaceDescription& Description();
    // The control's IDispatch serves "_SmithChartData" too.
    static const automation::InterfaceDescription& SecondDescription() { return SmithChartDataDescription(); }
    void* SecondInterface() noexcept { return static_cast<tarvic::SmithChartData*>(this); }

    // The settings hold zeros until the host runs InitNew or Load.
    SmithChartControl();

    // IUnknown of both dual interfaces: the data interface is one more
    // answer of QueryInterface. Each interface's IDispatch serves its own
    // description; the control's (the default one's) serves both, whose
    // DISPIDs lie apart.
    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override;
    std::uint32_t AddRef() override { return Base::AddRef(); }
    std::uint32_t Release() override { return Base::Release(); }

    // tarvic::SmithChartDual
    automation::HRESULT get_Z0(double* value) override;
    automation::HRESULT put_Z0(double value) override;
    automation::HRESULT get_GridVisible(runtime::VBool* value) override;
    automation::HRESULT put_GridVisible(runtime::VBool value) override;
    automation::HRESULT get_AdmittanceGrid(runtime::VBool* value) override;
    automation::HRESULT put_AdmittanceGrid(runtime::VBool value) override;
    automation::HRESULT get_AutoDraw(runtime::VBool* value) override;
    automation::HRESULT put_AutoDraw(runtime::VBool value) override;
    automation::HRESULT get_BackColor(std::int32_t* value) override;
    automation::HRESULT put_BackColor(std::int32_t value) override;
    automation::HRESULT get_PointsCount(std::int16_t* value) override;
    automation::HRESULT get_CirclesCount(std::int16_t* value) override;
    automation::HRESULT get_ArcsCount(std::int16_t* value) override;
    automation::HRESULT AddPoint(const std::string& Key, double R, double X, std::int32_t Color,
                                 const std::string& Caption) override;
    automation::HRESULT DeletePoint(const automation::Variant& Key) override;
    automation::HRESULT AddCircle(const std::string& Key, double Magnitude, std::int32_t Color) override;
    automation::HRESULT DeleteCircle(const automation::Variant& Key) override;
    automation::HRESULT AddArc(const std::string& Key, double R, double X, double Length, double Attenuation,
                               std::int32_t Color) override;
    automation::HRESULT DeleteArc(const automation::Variant& Key) override;
    automation::HRESULT Clear() override;
    automation::HRESULT get_Image(automation::IPictureDisp** value) override;
    automation::HRESULT DrawChart() override;

    // tarvic::SmithChartData
    automation::HRESULT AddPath(const std::string& Key, double R, double X, std::int16_t Kind, double Amount,
                                std::int32_t Color) override;
    automation::HRESULT DeletePath(const automation::Variant& Key) override;
    automation::HRESULT get_PathsCount(std::int16_t* value) override;
    automation::HRESULT AddTrace(const std::string& Key, automation::DoubleArrayView R, automation::DoubleArrayView X,
                                 std::int32_t Color) override;
    automation::HRESULT SetTraceData(const automation::Variant& Trace, automation::DoubleArrayView R,
                                     automation::DoubleArrayView X) override;
    automation::HRESULT DeleteTrace(const automation::Variant& Trace) override;
    automation::HRESULT ClearTraces() override;
    automation::HRESULT get_TracesCount(std::int16_t* value) override;
    automation::HRESULT AddMarker(const automation::Variant& Trace, const std::string& Key, std::int32_t Index,
                                  std::int32_t Color, const std::string& Caption) override;
    automation::HRESULT DeleteMarker(const automation::Variant& Trace, const automation::Variant& Key) override;
    automation::HRESULT get_MarkersCount(const automation::Variant& Trace, std::int16_t* value) override;

    // automation::IControl, its own part (persistence in smith_persistence.cpp)
    automation::HRESULT InitNew() override;
    automation::HRESULT Load(const automation::PropertyBag& bag) override;
    automation::HRESULT Save(automation::PropertyBag& bag) override;
    automation::HRESULT SetBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height) override;

    // Observation points for tests and hosts' diagnostics.
    const SmithMap& Map() const noexcept { return m_Layout.map; }
    std::uint64_t DrawCount() const noexcept { return m_DrawCount; }
    // What a click at pointer raises (R and X), or nothing when the pointer
    // is off the chart.
    std::optional<Impedance> ImpedanceUnder(PixelPoint pointer) const noexcept;
    // The trace point nearest to the pointer over all traces, as
    // TraceClick reports it (the trace's position, 0-based, and the
    // point's index), or nothing without a trace point.
    struct TracePoint {
        std::size_t trace;
        std::size_t index;
    };
    std::optional<TracePoint> TracePointNear(PixelPoint pointer);

private:
    friend class DualObject<SmithChartControl, tarvic::SmithChartDual>;
    ~SmithChartControl();

    // After Close every member fails: what the host added, traces of
    // millions of points among it, is given up at once.
    void ReleaseContents() override;
    SmithView View() const;
    // Brings every trace's reflections to the current Z0.
    void PrepareTraces();
    // Lays out for the picture's size and draws everything. The impedances
    // need a reference impedance: without one (before InitNew or Load) the
    // invalid-argument error, after the grid is drawn.
    void Draw();
    void DrawIfAutoDraw();
    // The persisted settings, the puts' store and what each put does.
    static SettingsTable<SmithChartControl> PersistedSettings();
    template <class T>
    void PutSetting(const char* key, T value);

    // The resize rule, where no caller waits for an error: the picture has
    // taken the new size and is drawn; a fault goes to the developer log.
    void OnWidgetResized() noexcept;
    void OnWidgetClicked(PixelPoint pointer) noexcept;

    double m_Z0 = 0;
    SmithSettings m_Settings;
    runtime::VBool m_AutoDraw = runtime::VFalse;
    KeyedList<SmithPoint> m_Points;
    KeyedList<SmithCircle> m_Circles;
    KeyedList<SmithArc> m_Arcs;
    KeyedList<SmithElementPath> m_Paths;
    KeyedList<SmithTrace> m_Traces;
    // The map of the last drawing, which clicks are read through.
    SmithLayout m_Layout;

    std::uint64_t m_DrawCount = 0;
};

} // namespace chart

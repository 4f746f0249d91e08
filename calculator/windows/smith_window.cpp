#include "calculator/windows/smith_window.h"

#include "automation/dispatch.h"
#include "calculator/chart_descriptions.h"
#include "calculator/docking.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "chart/tarvic_graphics.h"
#include "runtime/automation_types.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "toolkit/hosted_control.h"

namespace calculator {

toolkit::FormInstance<Form4> Form4Window;

namespace {

using automation::Variant;
namespace dispid = tarvic::smith_dispid;

// 360 x 360 pixels at 96 dpi.
constexpr int kChartSide = 5400;

constexpr runtime::Colour kLoadColour = runtime::rgb(255, 0, 0);
constexpr runtime::Colour kVswrColour = runtime::rgb(0, 0, 255);
constexpr runtime::Colour kLineColour = runtime::rgb(0, 128, 0);
constexpr runtime::Colour kInputColour = runtime::rgb(160, 0, 160);
constexpr runtime::Colour kTraceColour = runtime::rgb(0, 110, 200);
constexpr runtime::Colour kTraceMarkerColour = runtime::rgb(230, 120, 0);
constexpr runtime::Colour kMatchColour = runtime::rgb(255, 128, 0);

void addPoint(automation::IDispatch* chart, const char* key, Impedance z, runtime::Colour colour)
{
    automation::invokeMethod(chart, dispid::AddPoint,
                             {Variant(key), Variant(z.R), Variant(z.X), Variant(colour), Variant(key)});
}

} // namespace

Form4::Form4()
{
    setCaption("КРУГОВАЯ ДИАГРАММА");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::ToolWindow);
    setShowInTaskbar(false);
    setClientSize(kChartSide, kChartSide);
    // A chart that cannot be created is reported where the window was asked
    // for; the calculator goes on without it.
    m_smithChart1 = &addControl("SmithChart1", tarvic::kSmithChartProgId, 0, 0, kChartSide, kChartSide);
    m_smithChart1->setAccessibleName(kSmithChartName);
    m_smithChart1->onEvent([this](automation::DISPID event, std::vector<Variant>& args) { chartEvent(event, args); });
}

automation::IDispatch* Form4::SmithChart1() const
{
    return m_smithChart1->object().get();
}

QWidget* Form4::chartWidget() const
{
    return m_smithChart1->widget();
}

void Form4::Form_Load()
{
    automation::putProperty(SmithChart1(), dispid::AutoDraw, Variant::boolean(false));
    Forma& main = FormaWindow();
    Show();
    // Beside the main window, level with the voltage window beneath it, or
    // where the arrangement finds room.
    main.arrangeWindows();
    // Before the first chain there is no line to show yet: the main window
    // computes it and hands it here.
    main.lineChanged();
}

void Form4::Form_Resize()
{
    m_smithChart1->Move(0, 0, ScaleWidth(), ScaleHeight());
}

void Form4::setTrace(const std::vector<double>& r, const std::vector<double>& x, std::uint64_t generation,
                     std::size_t marker)
{
    const auto data = automation::ComPtr<automation::IDispatch>(SmithChart1())
                          .as<tarvic::SmithChartData>(tarvic::IID_SmithChartData);
    if (!data)
        runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, "the Smith chart takes no traces");
    if (generation != m_traceGeneration || !m_hasTrace) {
        automation::throwIfFailed(data->ClearTraces());
        m_hasTrace = false;
        // The matching path's section went with it; the next drawing adds
        // it again.
        m_transformerTraceShown = false;
        m_traceMarker.reset();
        m_traceGeneration = generation;
        if (!r.empty()) {
            automation::throwIfFailed(data->AddTrace(kTraceKey, r, x, kTraceColour));
            m_hasTrace = true;
        }
    }
    if (!m_hasTrace || m_traceMarker == marker)
        return;
    if (m_traceMarker)
        automation::throwIfFailed(data->DeleteMarker(Variant(kTraceKey), Variant(kTraceMarkerKey)));
    automation::throwIfFailed(data->AddMarker(Variant(kTraceKey), kTraceMarkerKey, static_cast<std::int32_t>(marker),
                                              kTraceMarkerColour, kTraceMarkerKey));
    m_traceMarker = marker;
}

void Form4::showChart(const LineState& line, double z0)
{
    const SmithMarks marks = smithMarks(line, z0);
    automation::IDispatch* chart = SmithChart1();
    automation::putProperty(chart, dispid::Z0, Variant(marks.z0));
    automation::invokeMethod(chart, dispid::Clear);
    automation::invokeMethod(chart, dispid::AddCircle,
                             {Variant(kVswrCircleKey), Variant(marks.loadMagnitude), Variant(kVswrColour)});
    if (marks.line) {
        automation::invokeMethod(chart, dispid::AddArc,
                                 {Variant(kLineArcKey), Variant(marks.load.R), Variant(marks.load.X),
                                  Variant(marks.line->lengthWavelengths), Variant(marks.line->matchedLossDb),
                                  Variant(kLineColour)});
        addPoint(chart, kInputPointKey, marks.line->input, kInputColour);
    }
    addPoint(chart, kLoadPointKey, marks.load, kLoadColour);
    // Clear took the matching path too.
    m_pathKeys.clear();
    m_transformerShown = false;
    addMatchPath();
    automation::invokeMethod(chart, dispid::DrawChart);
    m_smithChart1->setAccessibleDescription(smithChartDescription(marks));
}

void Form4::showMatchPath(const std::optional<MatchingPath>& path)
{
    setMatchPath(path);
    addMatchPath();
    automation::invokeMethod(SmithChart1(), dispid::DrawChart);
}

void Form4::setMatchPath(const std::optional<MatchingPath>& path)
{
    automation::IDispatch* chart = SmithChart1();
    for (const std::string& key : m_pathKeys)
        automation::invokeMethod(chart, tarvic::smith_data_dispid::DeletePath, {Variant(key)});
    m_pathKeys.clear();
    if (m_transformerShown)
        automation::invokeMethod(chart, dispid::DeletePoint, {Variant(kTransformerPointKey)});
    m_transformerShown = false;
    if (m_transformerTraceShown)
        automation::invokeMethod(chart, tarvic::smith_data_dispid::DeleteTrace, {Variant(kTransformerTraceKey)});
    m_transformerTraceShown = false;
    m_matchPath = path;
}

void Form4::addMatchPath()
{
    if (!m_matchPath)
        return;
    automation::IDispatch* chart = SmithChart1();
    for (const PathStep& step : m_matchPath->steps) {
        const std::string key = kMatchPathKey + std::to_string(m_pathKeys.size() + 1);
        automation::invokeMethod(chart, tarvic::smith_data_dispid::AddPath,
                                 {Variant(key), Variant(step.start.real()), Variant(step.start.imag()),
                                  Variant(static_cast<std::int16_t>(step.kind)), Variant(step.amount),
                                  Variant(kMatchColour)});
        m_pathKeys.push_back(key);
    }
    if (const auto& transformer = m_matchPath->transformer) {
        // Its locus is no path the chart knows: drawn as a trace of its
        // points, which Clear leaves, so it is added only when not there.
        if (!m_transformerTraceShown) {
            std::vector<double> r, x;
            for (const rf::Complex z : transformer->locus) {
                r.push_back(z.real());
                x.push_back(z.imag());
            }
            const auto data = automation::ComPtr<automation::IDispatch>(chart).as<tarvic::SmithChartData>(
                tarvic::IID_SmithChartData);
            if (!data)
                runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, "the Smith chart takes no traces");
            automation::throwIfFailed(data->AddTrace(kTransformerTraceKey, r, x, kMatchColour));
            m_transformerTraceShown = true;
        }
        const std::string caption =
            std::string(kTransformerPointKey) + " " + runtime::formatNumber(transformer->impedance, "0.00") + " Ω";
        automation::invokeMethod(chart, dispid::AddPoint,
                                 {Variant(kTransformerPointKey), Variant(transformer->at.real()),
                                  Variant(transformer->at.imag()), Variant(kMatchColour), Variant(caption)});
        m_transformerShown = true;
    }
}

void Form4::chartEvent(automation::DISPID event, std::vector<Variant>& args)
{
    if (event != tarvic::smith_events_dispid::Click)
        return;
    const auto [r, x] = automation::readEvent<tarvic::event_signature::SmithChartClick>(args);
    FormaWindow().enterLoad(r, x);
}

} // namespace calculator

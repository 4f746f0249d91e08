#include "calculator/windows/smith_window.h"

#include "automation/dispatch.h"
#include "calculator/docking.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "chart/tarvic_graphics.h"
#include "runtime/automation_types.h"
#include "runtime/error.h"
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
    const Forma& main = FormaWindow();
    Show();
    // Beside the main window, level with the voltage window beneath it; when
    // the line window stands there (it is taller than both), beside that.
    Form3* line = Form3Window.ifLoaded();
    const WindowPosition place = line ? rightEdgePlace({line->Left(), main.Top()}, line->Width())
                                      : rightEdgePlace({main.Left(), main.Top() + kDockOffsetTop}, main.Width());
    setLeft(place.left);
    setTop(place.top);
    // Before the first chain there is no line to show yet: the main window
    // computes it and hands it here.
    FormaWindow().lineChanged();
}

void Form4::Form_Resize()
{
    m_smithChart1->Move(0, 0, ScaleWidth(), ScaleHeight());
}

void Form4::showChart(const LineState& line)
{
    const SmithMarks marks = smithMarks(line);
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
    automation::invokeMethod(chart, dispid::DrawChart);
}

void Form4::chartEvent(automation::DISPID event, std::vector<Variant>& args)
{
    if (event != tarvic::smith_events_dispid::Click)
        return;
    if (args.size() != 2)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the chart's Click carries R and X");
    FormaWindow().enterLoad(args[0].toR8(), args[1].toR8());
}

} // namespace calculator

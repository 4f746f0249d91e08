#pragma once
// Form4, the window "КРУГОВАЯ ДИАГРАММА": a square tool window with a Smith
// chart normalised to the wave impedance, showing the main window's load,
// its circle of constant VSWR and, for a line of some length, the arc from
// the load towards the generator and the input impedance. A click on the
// chart enters the impedance under the pointer as the load.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "automation/unknown.h"
#include "automation/variant.h"
#include "calculator/matching_path.h"
#include "calculator/smith_marks.h"
#include "toolkit/form.h"

class QWidget;

namespace toolkit {
class HostedControl;
}

namespace calculator {

// The keys and captions the window gives its chart's marks.
inline constexpr char kLoadPointKey[] = "Zн";
inline constexpr char kInputPointKey[] = "Zвх";
inline constexpr char kVswrCircleKey[] = "КСВ";
inline constexpr char kLineArcKey[] = "Линия";
inline constexpr char kTraceKey[] = "Измерение";
inline constexpr char kTraceMarkerKey[] = "M";
// The matching path: its elements "Согл1", "Согл2", and a quarter-wave
// section's place and locus.
inline constexpr char kMatchPathKey[] = "Согл";
inline constexpr char kTransformerPointKey[] = "λ/4";
inline constexpr char kTransformerTraceKey[] = "Согл λ/4";

class Form4 final : public toolkit::Form {
public:
    Form4();

    void Form_Load() override;
    void Form_Resize() override;

    // The measured load over frequency as a trace with the band's marker on
    // it, drawn with the next showChart; generation names the trace's data,
    // which are sent again only when it changes. Empty data: no trace.
    void setTrace(const std::vector<double>& r, const std::vector<double>& x, std::uint64_t generation,
                  std::size_t marker);

    // Redraws the load and line it is handed, on a chart of wave impedance
    // z0 (the list's choice, which a chain has not read yet after a change).
    void showChart(const LineState& line, double z0);
    // Redraws the load and line it is handed.
    void showChart(const LineState& line);
    // Draws the path of the matching window's selected network over what
    // showChart draws, in place of the one drawn before, and keeps it there
    // through every later showChart; none takes it away.
    void showMatchPath(const std::optional<MatchingPath>& path);
    // Takes the path drawn before away and keeps this one for the next
    // showChart, which draws it.
    void setMatchPath(const std::optional<MatchingPath>& path);

    // The chart control, as the host's code reaches it, and its window.
    automation::IDispatch* SmithChart1() const;
    QWidget* chartWidget() const;

private:
    void chartEvent(automation::DISPID event, std::vector<automation::Variant>& args);

    toolkit::HostedControl* m_smithChart1 = nullptr;
    std::uint64_t m_traceGeneration = 0;
    bool m_hasTrace = false;
    std::optional<std::size_t> m_traceMarker;
    void addMatchPath();

    std::optional<MatchingPath> m_matchPath;
    // The keys of the matching path on the chart, until Clear takes them.
    std::vector<std::string> m_pathKeys;
    bool m_transformerShown = false;
    bool m_transformerTraceShown = false;
};

extern toolkit::FormInstance<Form4> Form4Window;

} // namespace calculator

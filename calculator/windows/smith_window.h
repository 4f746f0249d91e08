#pragma once
// Form4, the window "КРУГОВАЯ ДИАГРАММА": a square tool window with a Smith
// chart normalised to the wave impedance, showing the main window's load,
// its circle of constant VSWR and, for a line of some length, the arc from
// the load towards the generator and the input impedance. A click on the
// chart enters the impedance under the pointer as the load.

#include <string>
#include <vector>

#include "automation/unknown.h"
#include "automation/variant.h"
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

class Form4 final : public toolkit::Form {
public:
    Form4();

    void Form_Load() override;
    void Form_Resize() override;

    // Redraws the load and line it is handed.
    void showChart(const LineState& line);

    // The chart control, as the host's code reaches it, and its window.
    automation::IDispatch* SmithChart1() const;
    QWidget* chartWidget() const;

private:
    void chartEvent(automation::DISPID event, std::vector<automation::Variant>& args);

    toolkit::HostedControl* m_smithChart1 = nullptr;
};

extern toolkit::FormInstance<Form4> Form4Window;

} // namespace calculator

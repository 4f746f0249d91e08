#pragma once
// Form1, the window that plots the voltage along the line. It stands
// beneath the main window, which keeps it docked there.

#include <string>

#include "automation/unknown.h"
#include "chart/tarvic_graphics.h"
#include "toolkit/form.h"

namespace toolkit {
class HostedControl;
}

namespace calculator {

// |U(x)| relative to the incident wave for a reflection of magnitude ku and
// phase phi (radians), as a formula text in x. Both are rounded to two
// decimals; the texts do not depend on the locale.
std::string voltageFormula(double ku, double phi);

class Form1 final : public toolkit::Form {
public:
    Form1();

    void Form_Load() override;
    void Form_Resize() override;

    // Draws the voltage for a reflection of magnitude ku and phase phi
    // (radians). The window draws only what it is handed: its loader draws
    // it first.
    void gr(double ku, double phi);
    // The formula text of the last refresh.
    const std::string& formulaText() const noexcept { return m_formula; }

    // The chart control, as the host's code reaches it.
    automation::IDispatch* Graphics1() const;

private:
    // The chart's objects are fetched again for every call: the window keeps
    // no reference to a curve or an axis.
    automation::ComPtr<tarvic::AxisX> axisX(std::int16_t index) const;
    automation::ComPtr<tarvic::AxisY> axisY(std::int16_t index) const;
    automation::ComPtr<tarvic::Graphic> graphic(const std::string& name) const;

    toolkit::HostedControl* m_graphics1 = nullptr;
    std::string m_formula;
};

extern toolkit::FormInstance<Form1> Form1Window;

} // namespace calculator

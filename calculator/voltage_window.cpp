#include "calculator/voltage_window.h"

#include "calculator/main_window.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace calculator {

toolkit::FormInstance<Form1> Form1Window;

std::string voltageFormula(double ku, double phi)
{
    const std::string sphi = runtime::formulaNumberText(runtime::round(phi, 2));
    const std::string sku = runtime::formulaNumberText(runtime::round(ku, 2));
    return "(1+2*" + sku + "* cos(x-" + sphi + ")+ " + sku + "^2)^0.5";
}

Form1::Form1()
{
    setCaption("График напряжения в линии");
    setBorderStyle(toolkit::BorderStyle::FixedSingle);
    setClientSize(6090, 1830);
    setClientPosition(2775, 6195);
}

void Form1::Form_Load()
{
    Show();
    setUpChart();
    gr();
    // The main window becomes visible only here, during its own start-up.
    FormaWindow().Show();
}

void Form1::setUpChart()
{
}

void Form1::gr()
{
    const ParameterSet& parameters = FormaWindow().parameters;
    const double phi = parameters.phi;
    const double ku = parameters.ku;
    m_formula = voltageFormula(ku, phi);
}

} // namespace calculator

#include "calculator/voltage_window.h"

#include "calculator/main_window.h"

namespace calculator {

toolkit::FormInstance<Form1> Form1Window;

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
}

} // namespace calculator

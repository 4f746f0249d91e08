#pragma once
// Form1, the window that plots the voltage along the line. It stands
// beneath the main window, which keeps it docked there.

#include "toolkit/form.h"

namespace calculator {

class Form1 final : public toolkit::Form {
public:
    Form1();

    void Form_Load() override;

    // Refreshes the plot from the main window's ku and phi.
    void gr();

private:
    void setUpChart();
};

extern toolkit::FormInstance<Form1> Form1Window;

} // namespace calculator

#pragma once
// Form3, the window "ЛИНИЯ И ПОТЕРИ": the line between the main window's
// load and the generator (frequency, length, velocity factor, attenuation)
// and what it makes of the load: losses in decibels, the input impedance,
// the standing wave. It stands against the main window's right edge, which
// keeps it docked there while it is open; closed, it stays closed.

#include <array>
#include <cstdint>

#include "calculator/line_display.h"
#include "calculator/line_entry.h"
#include "calculator/line_state.h"
#include "toolkit/form.h"

namespace calculator {

inline constexpr int kLineOutputCount = static_cast<int>(LineOutput::InputReturnLoss) + 1;

class Form3 final : public toolkit::Form {
public:
    Form3();

    void Form_Load() override;

    // Writes the results of the line it is handed. Its inputs are written
    // only into the fields of a window that has just opened: afterwards they
    // hold what the user typed.
    void showLine(const LineState& line);
    // Writes inputs the program changed itself (the band's marker moves the
    // frequency; a session brings all four).
    void showInputs(const LineInputs& inputs);

    toolkit::TextBox& inputField(LineField field) const;
    toolkit::TextBox& outputField(LineOutput output) const;

private:
    void placeInputs();
    void placeOutputs();
    void keyPressed(std::int16_t& keyAscii);
    // Enter in one of the inputs.
    void readInputs();

    bool m_inputsShown = false;
    std::array<toolkit::TextBox*, kLineFields.size()> m_inputs{};
    std::array<toolkit::TextBox*, kLineOutputCount> m_outputs{};
};

extern toolkit::FormInstance<Form3> Form3Window;

} // namespace calculator

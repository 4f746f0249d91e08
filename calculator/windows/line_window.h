#pragma once
// Form3, the window "ЛИНИЯ И ПОТЕРИ": the line between the main window's
// load and the generator (frequency, length, velocity factor, attenuation)
// and what it makes of the load: losses in decibels, the input impedance,
// the standing wave. It stands against the main window's right edge, which
// keeps it docked there while it is open; closed, it stays closed.

#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>

#include <QFont>

#include "calculator/line_display.h"
#include "calculator/line_entry.h"
#include "calculator/line_state.h"
#include "rf/cable.h"
#include "toolkit/form.h"

namespace toolkit {
class ComboBox;
class Label;
class TextBox;
} // namespace toolkit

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

    // The list "кабель": "своя линия", then the catalogue's cables, read
    // when the window is made (the program's file, then the user's own).
    toolkit::ComboBox& cableList() const;
    toolkit::Label& impedanceMarkLabel() const;
    const rf::Catalogue& catalogue() const;

    // Makes the window end where the main and voltage windows stacked end
    // (bottomTwips, the voltage window's outer bottom when docked): the
    // design does so when both windows' frames are equal; a window manager
    // that gives this tool window a lower title bar than the voltage
    // window's leaves a few pixels, which the bottom margin takes up. Never
    // shorter than the design, and a stack more than a title bar away leaves
    // the design as it is.
    void meetBottom(int bottomTwips);

private:
    void placeCableList();
    void placeInputs();
    void placeOutputs();
    void keyPressed(std::int16_t& keyAscii);
    // Enter in one of the inputs.
    void readInputs();
    // The user picked an entry of the list.
    void cableChosen();
    void reportCatalogueWarnings() const;
    // The velocity factor and loss fields, locked while a cable is chosen,
    // and the list's notes.
    void showCable(const LineState& line);
    // A result or value, whole: in the normalised form where the plain one
    // is wider than the field.
    void showFitted(toolkit::TextBox& field, const std::string& text);

    int m_designHeight = 0;
    bool m_inputsShown = false;
    bool m_cableShown = false;
    // The last text each field showed as it was given, with the font and
    // room it was measured in: a value that did not change is not measured
    // again (the fitting depends on nothing else).
    struct WholeText {
        std::string text;
        QFont font;
        int room = 0;
    };
    std::unordered_map<const toolkit::TextBox*, WholeText> m_wholeTexts;
    rf::Catalogue m_catalogue;
    toolkit::ComboBox* m_cableList = nullptr;
    toolkit::Label* m_impedanceMark = nullptr;
    std::array<toolkit::TextBox*, kLineFields.size()> m_inputs{};
    std::array<toolkit::TextBox*, kLineOutputCount> m_outputs{};
};

extern toolkit::FormInstance<Form3> Form3Window;

} // namespace calculator

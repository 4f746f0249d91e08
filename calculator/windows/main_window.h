#pragma once
// Forma, the calculator's main window: the parameter set, the seven fields
// and the wave impedance list, the menu, and the timer that keeps the
// voltage window docked beneath it. Closing it ends the program.

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "calculator/arrangement.h"
#include "calculator/band_state.h"
#include "calculator/conversions.h"
#include "calculator/line_entry.h"
#include "calculator/line_state.h"
#include "rf/matching.h"
#include "calculator/parameter_set.h"
#include "calculator/session.h"
#include "toolkit/form.h"

namespace toolkit {
class ComboBox;
class MenuItem;
class Timer;
} // namespace toolkit

namespace calculator {

class Form1;
class Form5;

class Forma final : public toolkit::Form, private FormaFields {
public:
    Forma();

    void Form_Load() override;
    void Form_Unload() override;

    // The chains' variables and the line, owned here and handed down to the
    // windows that show them; public for tests.
    ParameterSet parameters;
    LineState line;

    // Recomputes the line from the parameter set and hands it to the windows
    // that show it. Runs after each chain of this window (whether or not the
    // chain got past its readers: the parameter set is what it is), on Enter
    // in the line window, and when a window that shows the line opens.
    void lineChanged();

    // Enter in the line window: reads its four fields into the line's
    // inputs (each one that passes, as the main window's readers do) and,
    // when all passed, recomputes the line.
    void enterLine(const LineFieldAccess& fields);

    // The matching window's selected row (none: no row), drawn on the chart.
    void matchSelected(const std::optional<rf::MatchSolution>& solution);
    // The line window's list "кабель": a catalogue cable, or none for the
    // user's own line. Recomputes the line.
    void chooseCable(std::optional<rf::Cable> cable);

    // Puts the impedance into Text1 and Text2 as the results are shown
    // there and runs the chain of Enter in Text1, as if the user had typed
    // it (the chart window's click).
    void enterLoad(double r, double x);

    toolkit::TextBox& textField(Field field) const;
    toolkit::ComboBox& impedanceList() const noexcept { return *m_combo1; }

    // The open measurement and the band window's settings, handed down to
    // the band and chart windows; the marker's impedance is the load.
    BandState band;
    // A new measurement: the band window opens, the marker stands on its
    // first point and, when follow, the load and the line's frequency are
    // the marker's.
    void openMeasurement(Measurement measurement, bool follow = true);
    void closeMeasurement();
    // The marker on another point: its impedance is entered as the load,
    // the line window's frequency follows.
    void moveMarkerTo(std::size_t marker);
    void setBandSettings(const BandSettings& settings);
    // The view the band window shows, none without a measurement.
    std::optional<BandView> bandView();
    // Shows the band window (loading it first if need be).
    Form5& bandWindow();

    // The session: what is open and entered now; a session's parts that
    // this window cannot take (a wave impedance not in the list) as the
    // file error they are; and taking one (the measurement is opened by
    // the caller, before).
    Session session() const;
    void checkSession(const Session& session, const std::string& path) const;
    void restoreSession(const Session& session);

    // One tick of Timer1.
    void dock();
    // Places the docked windows that are open by the one arrangement rule
    // (calculator/arrangement.h); each calls it when it opens, and every
    // tick keeps them there.
    void arrangeWindows();

private:
    std::string text(Field field) const override;
    void setText(Field field, const std::string& text) override;
    std::int32_t selectedImpedance() const override;
    void showMessage(const std::string& prompt) override;
    void gr(double ku, double phi) override;

    void impedanceListChanged();
    // Hands the band to the windows that show it (the chart draws it with
    // its next drawing), and the same with the chart drawn.
    void handBandDown();
    void bandChanged();
    // The voltage window, loaded again if the user closed it; a window loaded
    // here draws the reflection the chains last reached.
    Form1& voltageWindow();
    void keyPressed(Field field, std::int16_t& keyAscii);
    void placeFields();
    void placeLabels();
    void placeMenu();

    toolkit::ComboBox* m_combo1 = nullptr;
    std::array<toolkit::TextBox*, 7> m_fields{};
    toolkit::Timer* m_timer1 = nullptr;
    Conversions m_conversions{parameters, *this};
    // Where the arrangement put each open docked window last.
    std::map<DockedWindow, WindowPosition> m_lastPlaced;
    // What the last arrangement that moved nothing was made for.
    std::vector<int> m_arrangedSituation;
};

extern toolkit::FormInstance<Forma> FormaWindow;

} // namespace calculator

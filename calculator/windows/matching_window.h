#pragma once
// Form6, the window "СОГЛАСОВАНИЕ": every lossless network that matches the
// main window's load to the line at the line window's frequency, one row a
// solution (the L-networks with their E12 and E24 parts and the VSWR those
// leave, the single stubs, the quarter-wave transformers), or the one line
// that says the load is matched or why nothing can match it. It is handed
// the line; the row the user selects goes to the main window, which draws
// its path on the chart.

#include <optional>

#include "calculator/line_state.h"
#include "calculator/matching_display.h"
#include "toolkit/form.h"

namespace toolkit {
class Label;
class ListBox;
}

namespace calculator {

// What the window matches for the line it is handed: the load as the chart
// shows it, at the frequency given (Hz), on the line's velocity factor.
MatchingInputs matchingInputs(const LineState& line, double frequencyHz);

class Form6 final : public toolkit::Form {
public:
    Form6();

    void Form_Load() override;
    // A closed window leaves no path on the chart and no network in the band.
    void Form_Unload() override;

    // Computes the match of the line's load at the frequency (Hz: the line
    // window's, or the band marker's while a measurement is open) and shows
    // it. The row selected before stays selected when the new match has a
    // solution of its kind in that place; the caller takes the solution
    // selected now (selectedSolution) to the chart and the band, as a
    // selection by the user goes there.
    void showMatching(const LineState& line, double frequencyHz);

    // The solution of the selected row; none without a selection.
    std::optional<rf::MatchSolution> selectedSolution() const;
    const MatchingView& view() const noexcept { return m_view; }

    toolkit::Label& captionLabel() const noexcept { return *m_label1; }
    toolkit::ListBox& solutionList() const noexcept { return *m_list1; }

private:
    void rowSelected();

    toolkit::Label* m_label1 = nullptr;
    toolkit::ListBox* m_list1 = nullptr;
    MatchingView m_view;
    bool m_showing = false;
};

extern toolkit::FormInstance<Form6> Form6Window;

} // namespace calculator

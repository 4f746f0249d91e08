#include "calculator/windows/matching_window.h"

#include "calculator/smith_marks.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/window_look.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"

namespace calculator {

toolkit::FormInstance<Form6> Form6Window;

namespace {

constexpr int kMargin = 120;
constexpr int kCaptionHeight = 255;
// Ten rows, the most a load has, under the list's captions.
constexpr int kListHeight = 2280;

constexpr int kColumnWidths[kMatchingColumnCount] = {1950, 4920, 2190, 780, 2190, 780};

constexpr int listWidth()
{
    int width = 0;
    for (const int column : kColumnWidths)
        width += column;
    return width + 60;  // the frame
}

} // namespace

MatchingInputs matchingInputs(const LineState& line, double frequencyHz)
{
    const Impedance load = smithImpedance(line.z0, line.load);
    return {line.z0, {load.R, load.X}, frequencyHz, line.inputs.velocityFactor};
}

Form6::Form6()
{
    setCaption("СОГЛАСОВАНИЕ");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::ToolWindow);
    setShowInTaskbar(false);
    setBackColor(kBackColour);
    m_label1 = &addLabel("Label1", kMargin, kMargin, listWidth(), kCaptionHeight);
    m_label1->setBackColor(kBackColour);
    m_list1 = &addListBox("List1", kMargin, kMargin + kCaptionHeight + 60, listWidth(), kListHeight);
    std::vector<toolkit::ListColumn> columns;
    for (std::size_t i = 0; i < kMatchingColumnCount; ++i)
        columns.push_back({matchingColumnCaption(static_cast<MatchingColumn>(i)), kColumnWidths[i]});
    m_list1->setColumns(columns);
    m_list1->onClick([this] { rowSelected(); });
    // The caption above the list says for which load and frequency: the
    // list's description; its name is what it lists.
    m_label1->setBuddy(*m_list1);
    m_list1->setAccessibleName("цепи согласования");
    setClientSize(listWidth() + 2 * kMargin, kMargin + kCaptionHeight + 60 + kListHeight + kMargin);
}

void Form6::Form_Load()
{
    Forma& main = FormaWindow();
    Show();
    // Where the arrangement of the docked windows finds room.
    main.arrangeWindows();
    main.lineChanged();
    m_list1->SetFocus();
}

void Form6::Form_Unload()
{
    if (Forma* main = FormaWindow.ifLoaded())
        main->matchSelected(std::nullopt);
}

void Form6::showMatching(const LineState& line, double frequencyHz)
{
    const int selected = m_list1->ListIndex();
    const std::optional<rf::MatchKind> selectedKind =
        selected >= 0 ? std::optional(m_view.result.solutions[static_cast<std::size_t>(selected)].kind) : std::nullopt;
    m_view = matchingView(matchingInputs(line, frequencyHz));
    m_label1->setCaption(m_view.caption);
    m_list1->setAccessibleDescription(m_view.caption);
    const auto& solutions = m_view.result.solutions;
    const bool keepSelection = selectedKind && static_cast<std::size_t>(selected) < solutions.size() &&
                               solutions[static_cast<std::size_t>(selected)].kind == *selectedKind;
    // The rows are rewritten where they stand, so that only those whose
    // text changed are repainted, and a kept selection never moves.
    m_showing = true;
    if (!keepSelection)
        m_list1->setListIndex(-1);
    const int count = static_cast<int>(m_view.rows.size());
    while (m_list1->ListCount() > count)
        m_list1->RemoveItem(m_list1->ListCount() - 1);
    for (int i = 0; i < count; ++i) {
        std::string text;
        const MatchingRow& row = m_view.rows[static_cast<std::size_t>(i)];
        for (std::size_t c = 0; c < row.columns.size(); ++c)
            text += (c ? "\t" : "") + row.columns[c];
        if (i < m_list1->ListCount())
            m_list1->setList(i, text);
        else
            m_list1->AddItem(text);
    }
    m_showing = false;
}

std::optional<rf::MatchSolution> Form6::selectedSolution() const
{
    const int selected = m_list1->ListIndex();
    if (selected < 0 || static_cast<std::size_t>(selected) >= m_view.result.solutions.size())
        return std::nullopt;
    return m_view.result.solutions[static_cast<std::size_t>(selected)];
}

void Form6::rowSelected()
{
    if (m_showing)
        return;
    FormaWindow().matchSelected(selectedSolution());
}

} // namespace calculator

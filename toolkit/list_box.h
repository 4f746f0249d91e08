#pragma once
// A list of rows the user selects, by pointer or keys, in columns under
// captions (a row's text holds its columns separated by tabs). Ctrl+C copies
// the selected row as that text. Click runs when the selection moves to
// another row, however it got there (as a designed list's Click does); filling
// or emptying the list runs nothing.

#include <functional>
#include <string>
#include <vector>

#include "toolkit/control.h"

namespace toolkit {

struct ListColumn {
    std::string caption;
    int width;  // twips
};

class ListBox : public Control {
public:
    ListBox(std::string name, QWidget* parent);

    void setColumns(const std::vector<ListColumn>& columns);

    void AddItem(const std::string& text);
    void Clear();
    int ListCount() const;
    // Positions are 0-based; a position outside the list is an out-of-range error.
    std::string List(int index) const;
    // Rewrites the row in place: the selection stays, and a row whose text
    // is what it already shows is not repainted.
    void setList(int index, const std::string& text);
    // Takes the row out; the rows after it move up. Removing the selected
    // row leaves nothing selected and runs nothing, as Clear does.
    void RemoveItem(int index);

    // -1 when nothing is selected; setting anything outside -1 ..
    // ListCount() - 1 is an invalid-argument error.
    int ListIndex() const;
    void setListIndex(int index);

    void onClick(std::function<void()> handler);
    void SetFocus();
};

} // namespace toolkit

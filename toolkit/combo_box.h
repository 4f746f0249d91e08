#pragma once
// Drop-down list whose entries carry an integer item value each. Typed
// characters go through the key event first; a cancelled character does
// nothing (no search, no change of the selection).

#include <cstdint>
#include <functional>
#include <string>

#include "toolkit/control.h"
#include "toolkit/key_press.h"

namespace toolkit {

class ComboBox : public Control {
public:
    ComboBox(std::string name, QWidget* parent);

    void AddItem(const std::string& text, std::int32_t itemData = 0);
    void Clear();
    int ListCount() const;
    // Positions are 0-based; a position outside the list is an out-of-range error.
    std::string List(int index) const;
    std::int32_t ItemData(int index) const;

    // -1 when nothing is selected; setting anything outside -1 ..
    // ListCount() - 1 is an invalid-argument error.
    int ListIndex() const;
    void setListIndex(int index);
    std::string Text() const;

    void onKeyPress(KeyPressHandler handler);
    void SetFocus();

    // The user chose an entry (with the mouse or the keys); a choice made
    // by setListIndex runs no handler.
    void onClick(std::function<void()> handler);

private:
    QMetaObject::Connection m_click;
};

} // namespace toolkit

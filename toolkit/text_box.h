#pragma once
// Text field: one line with the key event and a typing limit, or a
// read-only multi-line text that wraps at word boundaries and has no scroll
// bars (the user can still select and copy).

#include <string>

#include "toolkit/control.h"
#include "toolkit/key_press.h"

namespace toolkit {

enum class TextBoxStyle { SingleLine, MultiLineReadOnly };

class TextBox : public Control {
public:
    TextBox(std::string name, QWidget* parent, TextBoxStyle style = TextBoxStyle::SingleLine);

    std::string Text() const;
    // Texts set here may be longer than MaxLength.
    void setText(const std::string& text);

    // Limits what the user can type; 0 means no limit.
    int MaxLength() const noexcept;
    void setMaxLength(int length);

    toolkit::Alignment Alignment() const noexcept;
    void setAlignment(toolkit::Alignment alignment);

    // A locked field shows a result: the user can select and copy it but
    // not change it. The key event still runs.
    bool Locked() const noexcept;
    void setLocked(bool locked);

    void onKeyPress(KeyPressHandler handler);

    bool MultiLine() const noexcept { return m_style == TextBoxStyle::MultiLineReadOnly; }
    void SetFocus();

private:
    TextBoxStyle m_style;
};

} // namespace toolkit

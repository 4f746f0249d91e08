#pragma once
// Static text. A label takes its clicks for itself: a click on a label is
// not a click on the form's background.

#include <functional>
#include <string>

#include "toolkit/colour.h"
#include "toolkit/control.h"

namespace toolkit {

enum class BackStyle { Transparent, Opaque };

class Label : public Control {
public:
    Label(std::string name, QWidget* parent);

    std::string Caption() const;
    void setCaption(const std::string& caption);

    void setForeColor(Colour colour);
    Colour BackColor() const noexcept { return m_backColor; }
    void setBackColor(Colour colour);
    void setBackStyle(BackStyle style);

    // A label with AutoSize takes the size of its caption in its font,
    // keeping its left and top; without it, the caption wraps at words.
    void setAutoSize(bool autoSize);

    toolkit::Alignment Alignment() const noexcept;
    void setAlignment(toolkit::Alignment alignment);

    void onClick(std::function<void()> handler);

    // The field this label is the caption of: assistive technology reads
    // the caption as the field's name (the label-for relation).
    void setBuddy(const Control& field);

private:
    void fontChanged() override;
    void applyColours();
    void fitIfAutoSized();

    Colour m_foreColor = SystemButtonText;
    Colour m_backColor = SystemButtonFace;
    BackStyle m_backStyle = BackStyle::Opaque;
    bool m_autoSize = false;
};

} // namespace toolkit

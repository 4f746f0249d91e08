#pragma once
// The common part of every standard control: its name on the form and its
// place inside its parent, in twips.
//
// The Qt widget belongs to its parent widget (the form's client area); the
// control object is a thin handle on it. Destroying the handle of a control
// whose parent still exists deletes the widget too.

#include <QPointer>
#include <QWidget>
#include <string>

#include "toolkit/font.h"

namespace toolkit {

enum class Alignment { Left, Right, Center };

class Control {
public:
    virtual ~Control();
    Control(const Control&) = delete;
    Control& operator=(const Control&) = delete;

    const std::string& Name() const noexcept { return m_name; }

    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void Move(int left, int top, int width, int height);

    bool Visible() const;
    void setVisible(bool visible);
    bool Enabled() const;
    void setEnabled(bool enabled);

    // The control's own font, or the form's when it has none of its own.
    toolkit::Font Font() const { return m_font; }
    void setFont(const toolkit::Font& font);

    // What a screen reader says for the control: its name (a field's
    // caption, when no label is its buddy or the caption spans several
    // labels) and a longer description. Empty texts fall back to Qt's own.
    void setAccessibleName(const std::string& name);
    void setAccessibleDescription(const std::string& description);

    // Keyboard focus order among the controls of a form; -1 (the default)
    // keeps the order of creation.
    int TabIndex() const noexcept { return m_tabIndex; }
    void setTabIndex(int index) noexcept { m_tabIndex = index; }

    // The hint shown while the pointer rests on the control; empty for none.
    std::string ToolTipText() const;
    void setToolTipText(const std::string& text);

    // Null once the form that held the control is gone.
    QWidget* widget() const noexcept { return m_widget; }

protected:
    Control(std::string name, QWidget* widget);
    // The widget, or a clear error when the form that held it is gone.
    QWidget& liveWidget() const;
    // Called after the font changed (labels that size themselves re-fit).
    virtual void fontChanged() {}

private:
    friend class Form;
    void inheritFont(const toolkit::Font& font);

    std::string m_name;
    QPointer<QWidget> m_widget;
    toolkit::Font m_font;
    bool m_ownFont = false;
    int m_tabIndex = -1;
};

} // namespace toolkit

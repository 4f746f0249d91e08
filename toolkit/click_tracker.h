#pragma once
// A left-button click on a widget: pressed and released inside it. The
// widget takes both events, so the click does not fall through to what lies
// beneath.

#include <QMouseEvent>
#include <QRect>

namespace toolkit {

class ClickTracker {
public:
    void pressed(QMouseEvent* event) noexcept
    {
        m_pressed = event->button() == Qt::LeftButton;
        event->accept();
    }

    // Whether the release ends a click inside area (the widget's rect()).
    bool released(QMouseEvent* event, const QRect& area) noexcept
    {
        event->accept();
        const bool clicked =
            m_pressed && event->button() == Qt::LeftButton && area.contains(event->position().toPoint());
        m_pressed = false;
        return clicked;
    }

private:
    bool m_pressed = false;
};

} // namespace toolkit

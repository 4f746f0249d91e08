#pragma once
// What the native windows of the library's controls share: the picture
// covers the whole window, and a left click counts only when it is released
// inside the window that it was pressed in.

#include <QPointF>
#include <QWidget>

namespace chart {

class ControlWindow : public QWidget {
protected:
    explicit ControlWindow(QWidget* parent);

    // A left click released where it was pressed, at the pointer's position.
    // It runs at the boundary of a window event: nothing may leave it.
    virtual void clicked(QPointF position) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace chart

#pragma once
// What the native windows of the library's controls share: the picture
// covers the whole window, and a left click counts only when it is released
// inside the window that it was pressed in.

#include <functional>

#include <QPointF>
#include <QSize>
#include <QWidget>

#include "runtime/error.h"

namespace chart {

class ControlWindow : public QWidget {
public:
    // Called after the picture has taken the window's new size.
    std::function<void()> onResize;
    // Called instead when the picture of the new size finds no room; the
    // previous picture stays.
    std::function<void(const runtime::RuntimeError&)> onPictureFault;

    virtual QSize pictureSize() const = 0;

protected:
    explicit ControlWindow(QWidget* parent);

    // A new picture of the given size (> 0 each, or an empty one otherwise),
    // which the out-of-memory error leaves as it was.
    virtual void resizePicture(int width, int height) = 0;

    // The one resize rule of both controls: the picture takes the new size
    // first, then the control lays out and draws. Back at the picture's own
    // size (a host undoing a resize that found no room), the picture stays.
    // It runs at the boundary of a window event: nothing may leave it.
    void resizeEvent(QResizeEvent* event) override;

    // A left click released where it was pressed, at the pointer's position.
    // It runs at the boundary of a window event: nothing may leave it.
    virtual void clicked(QPointF position) = 0;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_pressed = false;
};

} // namespace chart

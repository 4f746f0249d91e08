#include "chart/common/control_window.h"

#include <QMouseEvent>
#include <QResizeEvent>

namespace chart {

ControlWindow::ControlWindow(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ControlWindow::resizeEvent(QResizeEvent* event)
{
    if (event->size() != pictureSize()) {
        try {
            resizePicture(event->size().width(), event->size().height());
        } catch (const runtime::RuntimeError& error) {
            if (onPictureFault)
                onPictureFault(error);
            return;
        }
    }
    if (onResize)
        onResize();
}

void ControlWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void ControlWindow::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    const QPointF position = event->position();
    const bool inside = rect().contains(position.toPoint());
    if (wasPressed && event->button() == Qt::LeftButton && inside)
        clicked(position);
    QWidget::mouseReleaseEvent(event);
}

} // namespace chart

#include "chart/common/control_window.h"

#include <QMouseEvent>

namespace chart {

ControlWindow::ControlWindow(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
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

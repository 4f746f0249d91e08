#include "chart/smith_widget.h"

#include <cmath>

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace chart {

SmithWidget::SmithWidget(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SmithWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawImage(exposed, m_picture.image(), exposed);
}

// The callbacks run at the boundary of a window event: the control reports
// its own faults there, nothing may leave them.
void SmithWidget::resizeEvent(QResizeEvent* event)
{
    if (onResize)
        onResize(event->size().width(), event->size().height());
}

void SmithWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void SmithWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    const QPointF position = event->position();
    const bool inside = rect().contains(position.toPoint());
    if (wasPressed && event->button() == Qt::LeftButton && inside && onClick)
        onClick({std::floor(position.x()) + 0.5, std::floor(position.y()) + 0.5});
    QWidget::mouseReleaseEvent(event);
}

} // namespace chart

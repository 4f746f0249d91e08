#include "chart/chart_widget.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace chart {

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent)
{
    // The picture covers the whole widget, so Qt need not erase it first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawImage(exposed, m_surface.image(), exposed);
}

// The callbacks run at the boundary of a window event: the control reports
// its own faults there (a resize draws tolerantly), nothing may leave them.
void ChartWidget::resizeEvent(QResizeEvent* event)
{
    m_surface.resize(event->size().width(), event->size().height());
    if (onResize)
        onResize();
}

void ChartWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        m_pressed = true;
    QWidget::mousePressEvent(event);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event)
{
    const bool wasPressed = m_pressed;
    if (event->button() == Qt::LeftButton)
        m_pressed = false;
    const bool inside = rect().contains(event->position().toPoint());
    if (wasPressed && event->button() == Qt::LeftButton && inside && onClick)
        onClick();
    QWidget::mouseReleaseEvent(event);
}

} // namespace chart

#include "chart/smith/smith_widget.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

namespace chart {

SmithWidget::SmithWidget(QWidget* parent) : ControlWindow(parent) {}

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

void SmithWidget::clicked(QPointF position)
{
    if (onClick)
        onClick({std::floor(position.x()) + 0.5, std::floor(position.y()) + 0.5});
}

} // namespace chart

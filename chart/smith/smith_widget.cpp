#include "chart/smith/smith_widget.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>

namespace chart {

SmithWidget::SmithWidget(QWidget* parent) : ControlWindow(parent) {}

void SmithWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    painter.drawImage(exposed, m_picture.image(), exposed);
}

void SmithWidget::clicked(QPointF position)
{
    if (onClick)
        onClick({std::floor(position.x()) + 0.5, std::floor(position.y()) + 0.5});
}

} // namespace chart

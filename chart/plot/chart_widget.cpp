#include "chart/plot/chart_widget.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace chart {

ChartWidget::ChartWidget(QWidget* parent) : ControlWindow(parent) {}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QImage& picture = m_surface.image();
    const QRect shown = exposed & picture.rect();
    // After a resize whose picture found no room the widget is larger than
    // its picture; the rest shows the background, not stale pixels.
    if (shown != exposed)
        painter.fillRect(exposed, QGuiApplication::palette().color(QPalette::Base));
    if (!shown.isEmpty())
        painter.drawImage(shown, picture, shown);
}

void ChartWidget::clicked(QPointF position)
{
    if (onClick)
        onClick();
    if (onClickAt)
        onClickAt(position);
}

} // namespace chart

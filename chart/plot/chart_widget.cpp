#include "chart/plot/chart_widget.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>
#include <QResizeEvent>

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

// The callbacks run at the boundary of a window event: the control reports
// its own faults there (a resize draws tolerantly), nothing may leave them.
void ChartWidget::resizeEvent(QResizeEvent* event)
{
    // Back at the picture's own size (a host undoing a resize that found no
    // room), the picture stays as it is.
    if (event->size() != m_surface.image().size()) {
        try {
            m_surface.resize(event->size().width(), event->size().height());
        } catch (const runtime::RuntimeError& error) {
            if (onPictureFault)
                onPictureFault(error);
            return;
        }
    }
    if (onResize)
        onResize();
}

void ChartWidget::clicked(QPointF position)
{
    if (onClick)
        onClick();
    if (onClickAt)
        onClickAt(position);
}

} // namespace chart

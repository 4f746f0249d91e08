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
    if (m_shown.ratio() == devicePixelRatioF() && m_shown.width() == m_picture.width() &&
        m_shown.height() == m_picture.height() && !m_shown.image().isNull()) {
        painter.setClipRect(exposed);
        painter.drawImage(QPointF(0, 0), m_shown.image());
        return;
    }
    painter.drawImage(exposed, m_picture.image(), exposed);
}

SmithImage* SmithWidget::shownPicture(runtime::Colour background)
{
    const qreal ratio = devicePixelRatioF();
    if (!(ratio > 1)) {
        m_shown.resize(0, 0, background);
        return nullptr;
    }
    m_shown.resize(m_picture.width(), m_picture.height(), background, ratio);
    return m_picture.width() > 0 && m_shown.width() > 0 ? &m_shown : nullptr;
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

#include "chart/smith/smith_widget.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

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
    try {
        if (!(ratio > 1)) {
            m_shown.resize(0, 0, background);
            return nullptr;
        }
        m_shown.resize(m_picture.width(), m_picture.height(), background, ratio);
    } catch (const runtime::RuntimeError&) {
        // No room for the finer picture: the window shows the control's own.
        m_shown.resize(0, 0, background);
        return nullptr;
    }
    return m_picture.width() > 0 && m_shown.width() > 0 ? &m_shown : nullptr;
}

void SmithWidget::showChanges()
{
    QRegion changed = m_picture.takeChangedRegion();
    if (m_shown.width() > 0)
        changed += m_shown.takeChangedRegion();
    // One rectangle: a region of many tiles makes every step of the repaint
    // (the clip, the picture's blit, the flush) walk all of them, which cost
    // more than the pixels between them.
    update(changed.boundingRect());
}

void SmithWidget::clicked(QPointF position)
{
    if (onClick)
        onClick({std::floor(position.x()) + 0.5, std::floor(position.y()) + 0.5});
}

} // namespace chart

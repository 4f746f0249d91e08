#include "chart/plot/chart_widget.h"

#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace chart {

ChartWidget::ChartWidget(QWidget* parent) : ControlWindow(parent) {}

ShownSurface* ChartWidget::shownSurface()
{
    const qreal ratio = devicePixelRatioF();
    if (!(ratio > 1)) {
        if (!m_shown.isEmpty())
            m_shown.resize(0, 0, 1);
        return nullptr;
    }
    const QImage& picture = m_surface.image();
    if (m_shown.isEmpty() || m_shown.ratio() != ratio || m_shown.width() != static_cast<float>(picture.width()) ||
        m_shown.height() != static_cast<float>(picture.height()))
        m_shown.resize(picture.width(), picture.height(), ratio);
    return m_shown.isEmpty() ? nullptr : &m_shown;
}

void ChartWidget::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect exposed = event->rect();
    const QImage& own = m_surface.image();
    // The finer picture when it is of the surface's size and the screen's
    // ratio; Qt draws an image of ratio r at 1/r of its pixel size.
    const QImage& fine = m_shown.image();
    if (!fine.isNull() && fine.devicePixelRatio() == devicePixelRatioF() &&
        m_shown.width() == static_cast<float>(own.width()) && m_shown.height() == static_cast<float>(own.height())) {
        painter.setClipRect(exposed);
        if (exposed != (exposed & own.rect()))
            painter.fillRect(exposed, QGuiApplication::palette().color(QPalette::Base));
        painter.drawImage(QPointF(0, 0), fine);
        return;
    }
    const QImage& picture = own;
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

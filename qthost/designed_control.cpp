#include "qthost/designed_control.h"

#include <QPainter>
#include <QResizeEvent>
#include <exception>

#include "chart/tarvic_graphics.h"

namespace qthost {

DesignedControl::DesignedControl(QWidget* parent) : QWidget(parent) {}

DesignedControl::~DesignedControl() = default;

void DesignedControl::setProgId(const QString& progId)
{
    m_control.reset();
    m_failure.clear();
    m_progId = progId;
    if (!progId.isEmpty()) {
        try {
            m_control = std::make_unique<ControlWidget>(progId.toStdString(), this);
            m_control->setGeometry(rect());
            m_control->show();
        } catch (const std::exception& error) {
            m_failure = QString::fromUtf8(error.what());
            qWarning("qthost::DesignedControl: %s", error.what());
        }
    }
    updateGeometry();
    update();
}

QSize DesignedControl::sizeHint() const
{
    return m_control ? m_control->sizeHint() : QSize(200, 120);
}

void DesignedControl::resizeEvent(QResizeEvent* event)
{
    if (m_control)
        m_control->setGeometry(QRect(QPoint(0, 0), event->size()));
}

void DesignedControl::paintEvent(QPaintEvent*)
{
    if (m_control)
        return;
    // What a form's author sees in place of a control that is not there.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    painter.setPen(palette().color(QPalette::WindowText));
    const QString text = m_failure.isEmpty() ? QStringLiteral("progId") : m_failure;
    painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, text);
}

GraphicsChart::GraphicsChart(QWidget* parent) : DesignedControl(parent)
{
    setProgId(QString::fromLatin1(tarvic::kProgId));
}

SmithChart::SmithChart(QWidget* parent) : DesignedControl(parent)
{
    setProgId(QString::fromLatin1(tarvic::kSmithChartProgId));
}

} // namespace qthost

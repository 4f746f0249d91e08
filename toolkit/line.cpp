#include "toolkit/line.h"

#include <QPainter>
#include <algorithm>

#include "toolkit/qt_support.h"
#include "toolkit/units.h"

namespace toolkit {

namespace {

// Covers the bounding box of the line and paints the line across it.
class LineWidget final : public QWidget {
public:
    explicit LineWidget(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

    QPoint from;
    QPoint to;
    QColor colour;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setPen(QPen(colour, 1));
        painter.drawLine(from, to);
    }
};

LineWidget& lineWidget(QWidget& w)
{
    return static_cast<LineWidget&>(w);
}

} // namespace

Line::Line(std::string name, QWidget* parent, int x1, int y1, int x2, int y2)
    : Control(std::move(name), new LineWidget(parent))
{
    setPoints(x1, y1, x2, y2);
}

void Line::setPoints(int x1, int y1, int x2, int y2)
{
    const QPoint a(twipsToPixelsX(x1), twipsToPixelsY(y1));
    const QPoint b(twipsToPixelsX(x2), twipsToPixelsY(y2));
    const QPoint topLeft(std::min(a.x(), b.x()), std::min(a.y(), b.y()));
    auto& w = lineWidget(liveWidget());
    w.from = a - topLeft;
    w.to = b - topLeft;
    w.colour = qt::colour(m_borderColor);
    w.setGeometry(topLeft.x(), topLeft.y(), std::abs(a.x() - b.x()) + 1, std::abs(a.y() - b.y()) + 1);
    w.update();
}

} // namespace toolkit

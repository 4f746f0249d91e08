#include "chart/qimage_surface.h"

#include <algorithm>
#include <cmath>

#include <QGuiApplication>
#include <QPalette>
#include <QPen>
#include <QString>

namespace chart {

namespace {

// One fixed font for measuring and drawing; the pixel size is set so that
// text sizes do not depend on the screen's resolution.
QFont InterfaceFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QColor ToQColor(runtime::Colour colour)
{
    return QColor(runtime::redOf(colour), runtime::greenOf(colour), runtime::blueOf(colour));
}

QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QPointF ToQPointF(PointF point)
{
    return {point.x, point.y};
}

// Qt's rule for which pixels an aliased line covers was checked against the
// fill for lines of at least one pixel; shorter ones, and coordinates far
// outside any image, stay with Qt's own line.
bool IsFillableHorizontal(PointF from, PointF to)
{
    constexpr float kLimit = 1e6F;
    return from.y == to.y && std::fabs(to.x - from.x) >= 1 && std::fabs(from.x) < kLimit &&
           std::fabs(to.x) < kLimit && std::fabs(from.y) < kLimit;
}

// Enough for the texts of many axes; the caches start afresh beyond it so
// that a client that keeps changing scales does not grow them without end.
constexpr std::size_t kCachedTexts = 4096;

} // namespace

runtime::Colour WindowBackgroundColour()
{
    if (QGuiApplication::instance() == nullptr)
        return runtime::rgb(255, 255, 255);
    const QColor base = QGuiApplication::palette().color(QPalette::Base);
    return runtime::rgb(base.red(), base.green(), base.blue());
}

QImageSurface::QImageSurface() : m_font(InterfaceFont()), m_metrics(m_font) {}

QImageSurface::~QImageSurface()
{
    endPainting();
}

void QImageSurface::resize(int width, int height)
{
    endPainting();
    if (width <= 0 || height <= 0) {
        m_image = QImage();
        return;
    }
    m_image = QImage(width, height, QImage::Format_RGB32);
    clear();
}

const QImage& QImageSurface::image() const noexcept
{
    endPainting();
    return m_image;
}

float QImageSurface::width() const
{
    return static_cast<float>(m_image.width());
}

float QImageSurface::height() const
{
    return static_cast<float>(m_image.height());
}

float QImageSurface::textWidth(std::string_view text) const
{
    std::string key(text);
    if (auto found = m_widths.find(key); found != m_widths.end())
        return found->second;
    if (m_widths.size() >= kCachedTexts)
        m_widths.clear();
    const auto width = static_cast<float>(m_metrics.horizontalAdvance(ToQString(text)));
    m_widths.emplace(std::move(key), width);
    return width;
}

float QImageSurface::textHeight(std::string_view) const
{
    return static_cast<float>(m_metrics.height());
}

void QImageSurface::clear()
{
    endPainting();
    if (!m_image.isNull())
        m_image.fill(ToQColor(WindowBackgroundColour()));
}

void QImageSurface::setDrawColor(runtime::Colour colour)
{
    m_colour = colour;
}

runtime::Colour QImageSurface::drawColor() const
{
    return m_colour;
}

void QImageSurface::line(PointF from, PointF to)
{
    line(from, to, m_colour);
}

void QImageSurface::line(PointF from, PointF to, runtime::Colour colour)
{
    QPainter* p = painter();
    if (p == nullptr)
        return;
    if (IsFillableHorizontal(from, to)) {
        // Qt strokes an aliased horizontal line far slower than it fills a
        // one-row rectangle; the fill covers the very pixels the line would:
        // row floor(y), columns floor(left) to floor(right).
        const auto row = static_cast<int>(std::floor(from.y));
        const auto first = static_cast<int>(std::floor(std::min(from.x, to.x)));
        const auto last = static_cast<int>(std::floor(std::max(from.x, to.x)));
        p->fillRect(QRect(first, row, last - first + 1, 1), ToQColor(colour));
        return;
    }
    usePen(colour);
    p->drawLine(ToQPointF(from), ToQPointF(to));
}

void QImageSurface::polyline(std::span<const PointF> points)
{
    QPainter* p = painter();
    if (p == nullptr || points.empty())
        return;
    usePen(m_colour);
    m_polylinePoints.resize(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        m_polylinePoints[i] = ToQPointF(points[i]);
    p->drawPolyline(m_polylinePoints.data(), static_cast<int>(m_polylinePoints.size()));
}

void QImageSurface::rectangle(PointF corner1, PointF corner2, runtime::Colour colour)
{
    // Four lines cover the pixels of Qt's outline of the same corners and
    // let the two long horizontal sides take the quick fill.
    const PointF corner3{corner2.x, corner1.y};
    const PointF corner4{corner1.x, corner2.y};
    line(corner1, corner3, colour);
    line(corner4, corner2, colour);
    line(corner1, corner4, colour);
    line(corner3, corner2, colour);
}

void QImageSurface::text(PointF position, std::string_view text)
{
    if (text.empty())
        return;
    QPainter* p = painter();
    if (p == nullptr)
        return;
    usePen(m_colour);
    p->drawStaticText(ToQPointF(position), preparedText(text));
}

const QStaticText& QImageSurface::preparedText(std::string_view text)
{
    std::string key(text);
    if (auto found = m_texts.find(key); found != m_texts.end())
        return found->second;
    if (m_texts.size() >= kCachedTexts)
        m_texts.clear();
    QStaticText prepared(ToQString(text));
    prepared.setTextFormat(Qt::PlainText);
    prepared.setPerformanceHint(QStaticText::AggressiveCaching);
    prepared.prepare(QTransform(), m_font);
    return m_texts.emplace(std::move(key), std::move(prepared)).first->second;
}

QPainter* QImageSurface::painter()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_image))
            return nullptr;
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        // Qt draws aliased one-pixel lines much faster with a clip set, even
        // one that covers the whole image.
        m_painter.setClipRect(m_image.rect());
        m_painter.setFont(m_font);
        m_penValid = false;
    }
    return &m_painter;
}

void QImageSurface::usePen(runtime::Colour colour)
{
    if (m_penValid && m_penColour == colour)
        return;
    QPen pen(ToQColor(colour));
    pen.setWidth(0);
    pen.setCosmetic(true);
    pen.setStyle(Qt::SolidLine);
    m_painter.setPen(pen);
    m_penColour = colour;
    m_penValid = true;
}

void QImageSurface::endPainting() const noexcept
{
    if (m_painter.isActive())
        m_painter.end();
    m_penValid = false;
}

} // namespace chart

#include "chart/smith/smith_image.h"

#include <cstring>
#include <string>

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <cmath>

#include "chart/common/picture_memory.h"
#include "chart/common/qt_drawing.h"

namespace chart {

namespace {

QRectF Square(PointF centre, float radius)
{
    return {centre.x - radius, centre.y - radius, 2.0 * radius, 2.0 * radius};
}

// Shaped texts kept for one frame: the grid's and the captions of the
// first points; further captions are drawn plainly.
constexpr std::size_t kCachedTexts = 1024;
constexpr std::size_t kMeasuredTexts = 65536;

} // namespace

SmithImage::SmithImage() : m_font(InterfaceFont()), m_metrics(m_font), m_preparedTexts(m_font, kCachedTexts) {}

SmithImage::~SmithImage()
{
    endPainting();
}

void SmithImage::resize(int width, int height, runtime::Colour colour, qreal ratio)
{
    endPainting();
    if (width <= 0 || height <= 0 || !(ratio > 0)) {
        m_image = QImage();
        m_width = m_height = 0;
        return;
    }
    // The new picture first: the old one stays when there is no room.
    m_image = NewPicture(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)));
    m_image.setDevicePixelRatio(ratio);
    m_width = width;
    m_height = height;
    clear(colour);
}

void SmithImage::setTextPixels(int pixels)
{
    if (pixels <= 0 || m_font.pixelSize() == pixels)
        return;
    endPainting();
    m_font.setPixelSize(pixels);
    m_metrics = QFontMetricsF(m_font);
    m_widths.clear();
    m_preparedTexts = StaticTextCache(m_font, kCachedTexts);
}

const QImage& SmithImage::image() const noexcept
{
    endPainting();
    return m_image;
}

float SmithImage::textWidth(std::string_view text) const
{
    std::string key(text);
    if (auto found = m_widths.find(key); found != m_widths.end())
        return found->second;
    if (m_widths.size() >= kMeasuredTexts)
        m_widths.clear();
    const auto width = static_cast<float>(m_metrics.horizontalAdvance(ToQString(text)));
    m_widths.emplace(std::move(key), width);
    return width;
}

float SmithImage::textHeight(std::string_view) const
{
    return static_cast<float>(m_metrics.height());
}

// The canvas's part of a background's key: the picture's size and
// resolution and the font of its texts.
std::string SmithImage::backgroundKey(const std::string& key) const
{
    return key + ' ' + std::to_string(m_image.width()) + 'x' + std::to_string(m_image.height()) + ' ' +
           std::to_string(m_image.devicePixelRatio()) + ' ' + std::to_string(m_font.pixelSize());
}

// Puts the kept pixels back as clear() would fill: into pixels of the
// picture's own.
bool SmithImage::restoreBackground(const std::string& key)
{
    if (m_image.isNull() || m_background.isNull() || m_background.size() != m_image.size() ||
        m_backgroundKey != backgroundKey(key))
        return false;
    endPainting();
    m_preparedTexts.startFrame();
    if (!m_image.isDetached())
        m_image = OwnPicture(m_image, false);
    const auto rowBytes = static_cast<std::size_t>(m_image.bytesPerLine());
    for (int row = 0; row < m_image.height(); ++row)
        std::memcpy(m_image.scanLine(row), m_background.constScanLine(row), rowBytes);
    return true;
}

void SmithImage::keepBackground(const std::string& key)
{
    m_backgroundKey.clear();
    m_background = QImage();
    if (m_image.isNull())
        return;
    endPainting();
    m_background = m_image.copy();
    if (!m_background.isNull())
        m_backgroundKey = backgroundKey(key);
}

void SmithImage::clear(runtime::Colour colour)
{
    endPainting();
    m_preparedTexts.startFrame();
    if (m_image.isNull())
        return;
    // Pixels of its own, so that a copy handed out keeps what it showed
    // and a failed detach never leaves a null picture.
    if (!m_image.isDetached())
        m_image = OwnPicture(m_image, false);
    m_image.fill(ToQColor(colour));
}

void SmithImage::circle(PointF centre, float radius, runtime::Colour colour)
{
    if (QPainter* p = painter()) {
        usePen(colour);
        p->drawEllipse(Square(centre, radius));
    }
}

void SmithImage::arc(PointF centre, float radius, float startDegrees, float spanDegrees, runtime::Colour colour)
{
    QPainter* p = painter();
    if (p == nullptr)
        return;
    usePen(colour);
    // QPainter::drawArc takes sixteenths of a degree, which on the large
    // reactance circles puts the ends of an arc a pixel off the rim; a path
    // keeps the angles exact.
    QPainterPath path;
    path.arcMoveTo(Square(centre, radius), startDegrees);
    path.arcTo(Square(centre, radius), startDegrees, spanDegrees);
    p->drawPath(path);
}

void SmithImage::line(PointF from, PointF to, runtime::Colour colour)
{
    if (QPainter* p = painter()) {
        usePen(colour);
        p->drawLine(ToQPointF(from), ToQPointF(to));
    }
}

void SmithImage::polyline(std::span<const PointF> points, runtime::Colour colour)
{
    QPainter* p = painter();
    if (p == nullptr || points.size() < 2)
        return;
    usePen(colour);
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const PointF point : points)
        polygon.append(ToQPointF(point));
    p->drawPolyline(polygon);
}

void SmithImage::dot(PointF centre, float radius, runtime::Colour colour)
{
    if (QPainter* p = painter()) {
        p->setPen(Qt::NoPen);
        p->setBrush(ToQColor(colour));
        p->drawEllipse(Square(centre, radius));
        p->setBrush(Qt::NoBrush);
        m_penValid = false;
    }
}

void SmithImage::ring(PointF centre, float inner, float outer, runtime::Colour colour)
{
    QPainter* p = painter();
    if (p == nullptr)
        return;
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    path.addEllipse(Square(centre, outer));
    path.addEllipse(Square(centre, inner));
    p->fillPath(path, ToQColor(colour));
}

void SmithImage::text(PointF position, std::string_view text, runtime::Colour colour)
{
    QPainter* p = painter();
    if (p == nullptr || text.empty())
        return;
    usePen(colour);
    if (const QStaticText* prepared = m_preparedTexts.find(text))
        p->drawStaticText(ToQPointF(position), *prepared);
    else
        p->drawText(QPointF(position.x, position.y + m_metrics.ascent()), ToQString(text));
}

QPainter* SmithImage::painter()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter.isActive()) {
        if (!m_image.isDetached())
            m_image = OwnPicture(m_image, true);
        if (!m_painter.begin(&m_image))
            return nullptr;
        m_painter.setRenderHint(QPainter::Antialiasing, true);
        m_painter.setFont(m_font);
        m_painter.setBrush(Qt::NoBrush);
        m_penValid = false;
    }
    return &m_painter;
}

void SmithImage::usePen(runtime::Colour colour)
{
    if (m_penValid && m_penColour == colour)
        return;
    QPen pen(ToQColor(colour));
    pen.setWidthF(1);
    m_painter.setPen(pen);
    m_penColour = colour;
    m_penValid = true;
}

void SmithImage::endPainting() const noexcept
{
    if (m_painter.isActive())
        m_painter.end();
    m_penValid = false;
}

} // namespace chart

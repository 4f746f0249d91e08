#include "chart/smith/smith_image.h"

#include <algorithm>
#include <string>

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QRegion>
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

// How far an antialiased pen of one pixel reaches beyond the line it draws.
constexpr double kPenReach = 2;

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
        m_written.reset(0, 0);
        m_changed.reset(0, 0);
        m_showsBackground = false;
        m_changedWhole = true;
        return;
    }
    // The new picture first: the old one stays when there is no room.
    m_image = NewPicture(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)));
    m_image.setDevicePixelRatio(ratio);
    m_width = width;
    m_height = height;
    m_written.reset(m_image.width(), m_image.height());
    m_changed.reset(m_image.width(), m_image.height());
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
    // Pixels of the picture's own still show the background where nothing
    // was written since; a picture handed out leaves new pixels to fill.
    const bool onlyWritten = m_showsBackground && m_image.isDetached();
    if (!m_image.isDetached())
        m_image = OwnPicture(m_image, false);
    if (onlyWritten) {
        m_written.forEachRun([&](int left, int top, int width, int height) {
            CopyPixels(m_background, m_image, left, top, width, height);
            m_changed.mark(left, top, left + width - 1.0, top + height - 1.0);
        });
    } else {
        CopyPicture(m_background, m_image);
        m_changedWhole = true;
    }
    m_written.reset(m_image.width(), m_image.height());
    m_showsBackground = true;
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
    if (m_background.isNull())
        return;
    m_backgroundKey = backgroundKey(key);
    m_written.reset(m_image.width(), m_image.height());
    m_showsBackground = true;
}

QRegion SmithImage::takeChangedRegion()
{
    QRegion changed;
    const qreal ratio = this->ratio();
    if (m_changedWhole) {
        changed = QRect(0, 0, m_width, m_height);
    } else {
        m_changed.forEachRun([&](int left, int top, int width, int height) {
            // Device pixels to the chart's, rounded outwards.
            const QRectF fine(left / ratio, top / ratio, width / ratio, height / ratio);
            changed += fine.toAlignedRect();
        });
    }
    m_changed.reset(m_image.width(), m_image.height());
    m_changedWhole = false;
    return changed;
}

void SmithImage::clear(runtime::Colour colour)
{
    endPainting();
    m_preparedTexts.startFrame();
    m_showsBackground = false;
    m_changedWhole = true;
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
    if (m_image.isNull())
        return;
    noteAnnulus(centre, radius - kPenReach, radius + kPenReach);
    if (QPainter* p = painter()) {
        usePen(colour);
        p->drawEllipse(Square(centre, radius));
    }
}

void SmithImage::arc(PointF centre, float radius, float startDegrees, float spanDegrees, runtime::Colour colour)
{
    QPainter* p = painterOver(centre.x - radius - kPenReach, centre.y - radius - kPenReach,
                              centre.x + radius + kPenReach, centre.y + radius + kPenReach);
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
    if (QPainter* p = painterOver(std::min(from.x, to.x) - kPenReach, std::min(from.y, to.y) - kPenReach,
                                  std::max(from.x, to.x) + kPenReach, std::max(from.y, to.y) + kPenReach)) {
        usePen(colour);
        p->drawLine(ToQPointF(from), ToQPointF(to));
    }
}

void SmithImage::polyline(std::span<const PointF> points, runtime::Colour colour)
{
    if (m_image.isNull() || points.size() < 2)
        return;
    QPolygonF polygon;
    polygon.reserve(static_cast<qsizetype>(points.size()));
    for (const PointF point : points)
        polygon.append(ToQPointF(point));
    notePolyline(points);
    QPainter* p = painter();
    if (p == nullptr)
        return;
    usePen(colour);
    p->drawPolyline(polygon);
}

void SmithImage::dot(PointF centre, float radius, runtime::Colour colour)
{
    if (QPainter* p = painterOver(centre.x - radius - kPenReach, centre.y - radius - kPenReach,
                                  centre.x + radius + kPenReach, centre.y + radius + kPenReach)) {
        p->setPen(Qt::NoPen);
        p->setBrush(ToQColor(colour));
        p->drawEllipse(Square(centre, radius));
        p->setBrush(Qt::NoBrush);
        m_penValid = false;
    }
}

void SmithImage::ring(PointF centre, float inner, float outer, runtime::Colour colour)
{
    if (m_image.isNull())
        return;
    noteAnnulus(centre, inner - kPenReach, outer + kPenReach);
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
    if (m_image.isNull() || text.empty())
        return;
    // A line's height around the measured box covers overhanging glyphs.
    const double margin = m_metrics.height();
    QPainter* p = painterOver(position.x - margin, position.y - margin, position.x + textWidth(text) + margin,
                              position.y + 2 * margin);
    if (p == nullptr)
        return;
    usePen(colour);
    if (const QStaticText* prepared = m_preparedTexts.find(text))
        p->drawStaticText(ToQPointF(position), *prepared);
    else
        p->drawText(QPointF(position.x, position.y + m_metrics.ascent()), ToQString(text));
}

QPainter* SmithImage::painterOver(double left, double top, double right, double bottom)
{
    if (m_image.isNull())
        return nullptr;
    noteBox(left, top, right, bottom);
    return painter();
}

void SmithImage::noteBox(double left, double top, double right, double bottom)
{
    const qreal ratio = this->ratio();
    left *= ratio;
    top *= ratio;
    right *= ratio;
    bottom *= ratio;
    if (std::isfinite(left) && std::isfinite(top) && std::isfinite(right) && std::isfinite(bottom)) {
        m_written.mark(left, top, right, bottom);
        m_changed.mark(left, top, right, bottom);
    } else {
        noteWhole();
    }
}

// A trace or an arc crosses few of the tiles of the box around it all: the
// boxes noted are those of runs of consecutive points no wider or higher
// than a tile, each holding the segments between its points.
void SmithImage::notePolyline(std::span<const PointF> points)
{
    constexpr float kRunPixels = 1 << SmithTiles::kRowBits;
    float left = points[0].x, right = left, top = points[0].y, bottom = top;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PointF point = points[i];
        if (!std::isfinite(point.x) || !std::isfinite(point.y)) {
            noteWhole();
            return;
        }
        if (std::max(right, point.x) - std::min(left, point.x) > kRunPixels ||
            std::max(bottom, point.y) - std::min(top, point.y) > kRunPixels) {
            noteBox(left - kPenReach, top - kPenReach, right + kPenReach, bottom + kPenReach);
            // The next run starts at the last point of this one, so that the
            // segment between the two lies in it.
            left = right = points[i - 1].x;
            top = bottom = points[i - 1].y;
        }
        left = std::min(left, point.x);
        right = std::max(right, point.x);
        top = std::min(top, point.y);
        bottom = std::max(bottom, point.y);
    }
    noteBox(left - kPenReach, top - kPenReach, right + kPenReach, bottom + kPenReach);
}

void SmithImage::noteAnnulus(PointF centre, double inner, double outer)
{
    const qreal ratio = this->ratio();
    const double cx = centre.x * ratio, cy = centre.y * ratio;
    inner = std::max(inner * ratio, 0.0);
    outer *= ratio;
    if (!(std::isfinite(cx) && std::isfinite(cy) && std::isfinite(outer)) || outer > 1e7) {
        noteWhole();
        return;
    }
    if (outer < 0)
        return;
    constexpr int kBand = 1 << SmithTiles::kRowBits;
    const double first = std::max(std::floor((cy - outer) / kBand), 0.0);
    const double last = std::min(std::floor((cy + outer) / kBand), (m_image.height() - 1.0) / kBand);
    for (double band = first; band <= last; ++band) {
        // The band's pixels cover the rows from top to bottom.
        const double top = band * kBand, bottom = top + kBand;
        const double nearest = cy < top ? top - cy : (cy > bottom ? cy - bottom : 0);
        const double farthest = std::max(std::abs(top - cy), std::abs(bottom - cy));
        if (nearest > outer)
            continue;
        const double outerHalf = std::sqrt(outer * outer - nearest * nearest) + 1;
        const double innerHalf = farthest < inner ? std::sqrt(inner * inner - farthest * farthest) - 1 : 0;
        const auto mark = [&](double left, double right) {
            m_written.mark(left, top, right, bottom - 1);
            m_changed.mark(left, top, right, bottom - 1);
        };
        if (innerHalf > 0) {
            mark(cx - outerHalf, cx - innerHalf);
            mark(cx + innerHalf, cx + outerHalf);
        } else {
            mark(cx - outerHalf, cx + outerHalf);
        }
    }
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

// Drawing whose reach is not known: the next background put back is a
// whole copy, and the whole picture has changed.
void SmithImage::noteWhole() noexcept
{
    m_showsBackground = false;
    m_changedWhole = true;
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

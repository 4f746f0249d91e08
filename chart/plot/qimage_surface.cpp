#include "chart/plot/qimage_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>

#include <QGuiApplication>
#include <QPalette>
#include <QPen>
#include <QString>

#include "chart/common/picture_memory.h"
#include "chart/common/qt_drawing.h"
#include "runtime/error.h"

namespace chart {

namespace {

QRgb ToQRgb(runtime::Colour colour)
{
    return ToQColor(colour).rgb();
}

bool IsFinite(PointF point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

bool IsInside(PointF point, int width, int height)
{
    // NaN fails every comparison and so is never inside.
    return point.x >= 0 && point.y >= 0 && point.x < static_cast<float>(width) &&
           point.y < static_cast<float>(height);
}

// Qt snaps the end points of an aliased cosmetic line to 1/64 of a pixel,
// truncating toward zero, and walks the line in 16.16 fixed point. Doing the
// same arithmetic here keeps the directly drawn lines on Qt's very pixels,
// ties included.
constexpr int kSubpixelBits = 6;
constexpr std::int64_t kHalfPixel = 32;
constexpr double kSubpixels = 64;
constexpr std::int64_t kFixedOne = 65536;

// Only for coordinates inside the image, where it cannot overflow.
std::int64_t Snapped(float coordinate)
{
    return static_cast<std::int64_t>(static_cast<double>(coordinate) * kSubpixels);
}

// The same snapping for any finite coordinate, kept in double so that
// coordinates far outside the image neither overflow nor wrap.
double SnappedSubpixels(float coordinate)
{
    return std::trunc(static_cast<double>(coordinate) * kSubpixels);
}

double PixelOf(double subpixels)
{
    return std::floor(subpixels / kSubpixels);
}

int ClampedPixel(double pixel, int size)
{
    return static_cast<int>(std::clamp(pixel, -1.0, static_cast<double>(size)));
}

// The walk's slope in 16.16 fixed point, truncated toward zero as the
// integer division does. A span of one pixel, a curve's step from column to
// column, needs no division. Below 2^53 the quotient in double truncates to
// the same integer (it lies at least 1/majorSpan from any integer it is not,
// farther than its rounding error), and a double division is pipelined
// where the integer one is not.
std::int64_t WalkStep(std::int64_t minorSpan, std::int64_t majorSpan)
{
    constexpr std::int64_t kOnePixel = std::int64_t{1} << kSubpixelBits;
    if (majorSpan == kOnePixel)
        return minorSpan * (kFixedOne / kOnePixel);
    const std::int64_t numerator = minorSpan * kFixedOne;
    constexpr std::int64_t kExact = std::int64_t{1} << 53;
    if (numerator > -kExact && numerator < kExact && majorSpan < kExact)
        return static_cast<std::int64_t>(static_cast<double>(numerator) / static_cast<double>(majorSpan));
    return numerator / majorSpan;
}

// One pixel per step along the major axis, the minor position in 16.16
// fixed point. The square cap reaches half a pixel past both ends. The
// minor position is taken at the pixel centre where it grows along the walk
// and at the pixel's leading edge where it does not, and the cap and the
// first step are rounded apart: Qt's pixels differ from the exact line's in
// just those details.
template <typename Plot>
void WalkSegment(std::int64_t major0, std::int64_t minor0, std::int64_t major1, std::int64_t minor1, Plot plot)
{
    if (major0 > major1) {
        std::swap(major0, major1);
        std::swap(minor0, minor1);
    }
    const std::int64_t step = WalkStep(minor1 - minor0, major1 - major0);
    const std::int64_t capStart = major0 - kHalfPixel;
    std::int64_t minor = minor0 * (kFixedOne >> kSubpixelBits) - ((kHalfPixel * step) >> kSubpixelBits);
    std::int64_t pixel = (capStart + kHalfPixel) >> kSubpixelBits;
    const std::int64_t end = (major1 + 2 * kHalfPixel) >> kSubpixelBits;
    const std::int64_t sample = step > 0 ? kHalfPixel : 0;
    minor += ((pixel << kSubpixelBits) + sample - capStart) * step >> kSubpixelBits;
    for (; pixel < end; ++pixel, minor += step)
        plot(pixel, minor >> 16);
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

QImageSurface::QImageSurface()
    : m_font(InterfaceFont()), m_metrics(m_font), m_preparedTexts(m_font, kCachedTexts)
{
}

QImageSurface::~QImageSurface()
{
    endPainting();
}

void QImageSurface::resize(int width, int height)
{
    endPainting();
    if (width <= 0 || height <= 0) {
        m_image = QImage();
        m_written.reset(0, 0);
        m_showsBackground = false;
        return;
    }
    // The new picture first: the old one stays when there is no room.
    m_image = NewPicture(width, height);
    m_written.reset(m_image.width(), m_image.height());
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
    m_preparedTexts.startFrame();
    m_showsBackground = false;
    if (m_image.isNull())
        return;
    ownImage(false);
    m_image.fill(ToQColor(WindowBackgroundColour()));
}

std::string QImageSurface::backgroundKey(const std::string& key) const
{
    return key + ' ' + std::to_string(m_image.width()) + 'x' + std::to_string(m_image.height()) + ' ' +
           m_font.key().toStdString() + ' ' + std::to_string(WindowBackgroundColour());
}

bool QImageSurface::restoreBackground(const std::string& key)
{
    if (m_image.isNull() || m_background.isNull() || m_background.size() != m_image.size() ||
        m_backgroundKey != backgroundKey(key))
        return false;
    endPainting();
    m_preparedTexts.startFrame();
    // Pixels of the surface's own still show the background where nothing
    // was written since; a picture handed out leaves new pixels to fill.
    const bool onlyWritten = m_showsBackground && m_image.isDetached();
    ownImage(false);
    if (onlyWritten) {
        m_written.forEachRun([this](int left, int top, int width, int height) {
            CopyPixels(m_background, m_image, left, top, width, height);
        });
    } else {
        CopyPicture(m_background, m_image);
    }
    m_written.reset(m_image.width(), m_image.height());
    m_showsBackground = true;
    return true;
}

void QImageSurface::keepBackground(const std::string& key)
{
    if (m_image.isNull())
        return;
    // A background is kept once it has been drawn twice in a row, so that
    // scales changing at every drawing cost no copies.
    std::string fullKey = backgroundKey(key);
    if (fullKey != m_lastBackgroundKey) {
        m_lastBackgroundKey = std::move(fullKey);
        return;
    }
    endPainting();
    m_backgroundKey.clear();
    if (m_background.size() == m_image.size() && m_background.format() == m_image.format() &&
        m_background.isDetached()) {
        CopyPicture(m_image, m_background);
    } else {
        // A copy that finds no memory is null: nothing is kept then.
        m_background = m_image.copy();
    }
    if (m_background.isNull())
        return;
    m_backgroundKey = m_lastBackgroundKey;
    m_written.reset(m_image.width(), m_image.height());
    m_showsBackground = true;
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
    if (m_image.isNull() || !IsFinite(from) || !IsFinite(to))
        return;
    if (fillStraightLine(from, to, colour))
        return;
    QPainter* p = painterOver(std::min(from.x, to.x) - 1, std::min(from.y, to.y) - 1, std::max(from.x, to.x) + 1,
                              std::max(from.y, to.y) + 1);
    if (p == nullptr)
        return;
    usePen(colour);
    p->drawLine(ToQPointF(from), ToQPointF(to));
}

bool QImageSurface::fillStraightLine(PointF from, PointF to, runtime::Colour colour)
{
    const double x0 = SnappedSubpixels(from.x);
    const double y0 = SnappedSubpixels(from.y);
    const double x1 = SnappedSubpixels(to.x);
    const double y1 = SnappedSubpixels(to.y);
    const int width = m_image.width();
    const int height = m_image.height();
    QRect pixels;
    if (x0 == x1 && y0 == y1) {
        // Qt paints a lone point only for end points that are exactly
        // equal; one that snapping alone made empty paints nothing. Points
        // outside the image are left to Qt's clipping.
        if (!IsInside(from, width, height))
            return false;
        if (from.x != to.x || from.y != to.y)
            return true;
        pixels = QRect(QPoint(ClampedPixel(PixelOf(x0 + kHalfPixel), width),
                              ClampedPixel(PixelOf(y0 + kHalfPixel), height)),
                       QSize(1, 1));
    } else if (x0 == x1) {
        const int column = ClampedPixel(PixelOf(x0), width);
        const int first = ClampedPixel(PixelOf(std::min(y0, y1)), height);
        const int last = ClampedPixel(PixelOf(std::max(y0, y1)), height);
        pixels = QRect(QPoint(column, first), QPoint(column, last));
    } else if (y0 == y1) {
        const int row = ClampedPixel(PixelOf(y0), height);
        const int first = ClampedPixel(PixelOf(std::min(x0, x1)), width);
        const int last = ClampedPixel(PixelOf(std::max(x0, x1)), width);
        pixels = QRect(QPoint(first, row), QPoint(last, row));
    } else {
        return false;
    }
    pixels &= m_image.rect();
    if (pixels.isEmpty())
        return true;
    m_written.mark(pixels.left(), pixels.top(), pixels.right(), pixels.bottom());
    if (m_painter.isActive()) {
        // Between texts the painter stays open: ending it for a tick costs
        // more than Qt's fill of the same pixels.
        m_painter.fillRect(pixels, ToQColor(colour));
        return true;
    }
    QRgb* image = pixelsForWriting();
    const qsizetype stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const QRgb value = ToQRgb(colour);
    if (pixels.width() == 1) {
        // A column: one store per row, which a fill per row costs many times.
        QRgb* pixel = image + pixels.top() * stride + pixels.left();
        for (int row = pixels.top(); row <= pixels.bottom(); ++row, pixel += stride)
            *pixel = value;
        return true;
    }
    for (int row = pixels.top(); row <= pixels.bottom(); ++row)
        std::fill_n(image + row * stride + pixels.left(), pixels.width(), value);
    return true;
}

void QImageSurface::polyline(std::span<const PointF> points)
{
    drawSegments(points, 1);
}

void QImageSurface::segments(std::span<const PointF> ends)
{
    drawSegments(ends, 2);
}

void QImageSurface::drawSegments(std::span<const PointF> points, std::size_t step)
{
    if (m_image.isNull() || points.size() < 2)
        return;
    QRgb* pixels = pixelsForWriting();
    const QRgb colour = ToQRgb(m_colour);
    const int width = m_image.width();
    const int height = m_image.height();
    m_clippedSegments.clear();
    for (std::size_t i = 1; i < points.size(); i += step) {
        const PointF from = points[i - 1];
        const PointF to = points[i];
        if (IsInside(from, width, height) && IsInside(to, width, height))
            drawSegment(pixels, from, to, colour);
        else if (IsFinite(from) && IsFinite(to))
            m_clippedSegments.emplace_back(ToQPointF(from), ToQPointF(to));
    }
    if (m_clippedSegments.empty())
        return;
    // One colour throughout, so drawing these after the others changes no
    // pixel.
    QRectF bounds;
    for (const QLineF& segment : m_clippedSegments)
        bounds |= QRectF(segment.p1(), segment.p2()).normalized().adjusted(-1, -1, 1, 1);
    QPainter* p = painterOver(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    if (p == nullptr)
        return;
    usePen(m_colour);
    for (const QLineF& segment : m_clippedSegments)
        p->drawLine(segment);
}

void QImageSurface::columnPolyline(float firstColumn, std::span<const float> rows)
{
    if (m_image.isNull() || rows.size() < 2)
        return;
    const int width = m_image.width();
    const int height = m_image.height();
    const float lastColumn = firstColumn + static_cast<float>(rows.size() - 1);
    // NaN fails both comparisons.
    const auto inside = [height](float row) { return row >= 0 && row < static_cast<float>(height); };
    const bool onWholeColumns = firstColumn >= 0 && lastColumn < static_cast<float>(width) &&
                                firstColumn == std::floor(firstColumn);
    if (!onWholeColumns || !std::all_of(rows.begin(), rows.end(), inside)) {
        m_columnPoints.clear();
        for (std::size_t k = 0; k < rows.size(); ++k)
            m_columnPoints.push_back({firstColumn + static_cast<float>(k), rows[k]});
        drawSegments(m_columnPoints, 1);
        return;
    }
    QRgb* pixels = pixelsForWriting();
    const QRgb colour = ToQRgb(m_colour);
    const std::int64_t stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    const auto put = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[y * stride + x] = colour;
            m_written.mark(x, y);
        }
    };
    // drawSegment's walk for a segment one column wide: it is never a dot
    // or vertical, and it steps along the rows where it falls more than a
    // pixel.
    constexpr std::int64_t kOneColumn = std::int64_t{1} << kSubpixelBits;
    std::int64_t x0 = Snapped(firstColumn);
    std::int64_t y0 = Snapped(rows[0]);
    for (std::size_t k = 1; k < rows.size(); ++k) {
        const std::int64_t x1 = x0 + kOneColumn;
        const std::int64_t y1 = Snapped(rows[k]);
        const std::int64_t dy = y1 - y0;
        if (std::abs(dy) > kOneColumn) {
            WalkSegment(y0, x0, y1, x1, [&](std::int64_t row, std::int64_t column) { put(column, row); });
        } else {
            // WalkSegment along the columns, worked out for a span of one:
            // the two end columns, the minor position taken at the pixel
            // centre where it grows and at the leading edge where it does not.
            const std::int64_t step = dy * (kFixedOne >> kSubpixelBits);
            const std::int64_t minor = y0 * (kFixedOne >> kSubpixelBits) + (step > 0 ? step / 2 : 0);
            const std::int64_t column = x0 >> kSubpixelBits;
            const std::int64_t first = minor >> 16;
            const std::int64_t second = (minor + step) >> 16;
            if (first >= 0 && first < height) {
                pixels[first * stride + column] = colour;
                m_written.mark(column, first);
            }
            if (second >= 0 && second < height) {
                pixels[second * stride + column + 1] = colour;
                m_written.mark(column + 1, second);
            }
        }
        x0 = x1;
        y0 = y1;
    }
}

void QImageSurface::widePolyline(std::span<const PointF> points, int width)
{
    if (width <= 1) {
        polyline(points);
        return;
    }
    if (points.size() < 2)
        return;
    m_widePoints.clear();
    m_widePoints.reserve(static_cast<qsizetype>(points.size()));
    for (const PointF& point : points)
        if (IsFinite(point))
            m_widePoints.append(ToQPointF(point));
    const QRectF bounds = m_widePoints.boundingRect().adjusted(-width, -width, width, width);
    QPainter* p = painterOver(bounds.left(), bounds.top(), bounds.right(), bounds.bottom());
    if (p == nullptr)
        return;
    p->setPen(QPen(ToQColor(m_colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_penValid = false;
    p->drawPolyline(m_widePoints);
}

void QImageSurface::drawSegment(QRgb* pixels, PointF from, PointF to, QRgb colour)
{
    const std::int64_t width = m_image.width();
    const std::int64_t height = m_image.height();
    const std::int64_t stride = m_image.bytesPerLine() / static_cast<qsizetype>(sizeof(QRgb));
    // The walk may reach half a pixel past an end on the minor axis, so a
    // line near an edge can step off the image there.
    const auto put = [&](std::int64_t x, std::int64_t y) {
        if (x >= 0 && y >= 0 && x < width && y < height) {
            pixels[y * stride + x] = colour;
            m_written.mark(x, y);
        }
    };
    const std::int64_t x0 = Snapped(from.x);
    const std::int64_t y0 = Snapped(from.y);
    const std::int64_t x1 = Snapped(to.x);
    const std::int64_t y1 = Snapped(to.y);
    const std::int64_t dx = x1 - x0;
    const std::int64_t dy = y1 - y0;
    if (dx == 0 && dy == 0) {
        if (from.x == to.x && from.y == to.y)
            put((x0 + kHalfPixel) >> kSubpixelBits, (y0 + kHalfPixel) >> kSubpixelBits);
        return;
    }
    if (dx == 0) {
        // The walk of a vertical segment: one column, from the row of the
        // upper end to the row of the lower, both ends inside the image.
        const std::int64_t column = x0 >> kSubpixelBits;
        const std::int64_t last = std::max(y0, y1) >> kSubpixelBits;
        QRgb* pixel = pixels + (std::min(y0, y1) >> kSubpixelBits) * stride + column;
        const std::int64_t first = std::min(y0, y1) >> kSubpixelBits;
        for (std::int64_t row = first; row <= last; ++row, pixel += stride)
            *pixel = colour;
        m_written.mark(static_cast<double>(column), static_cast<double>(first), static_cast<double>(column),
                       static_cast<double>(last));
        return;
    }
    if (std::abs(dx) < std::abs(dy))
        WalkSegment(y0, x0, y1, x1, [&](std::int64_t row, std::int64_t column) { put(column, row); });
    else
        WalkSegment(x0, y0, x1, y1, put);
}

void QImageSurface::rectangle(PointF corner1, PointF corner2, runtime::Colour colour)
{
    // Four lines cover the pixels of Qt's outline of the same corners, and
    // all four take the straight-line fill.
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
    // A line's height around the measured box covers overhanging glyphs.
    const double margin = m_metrics.height();
    QPainter* p = painterOver(position.x - margin, position.y - margin, position.x + textWidth(text) + margin,
                              position.y + 2 * margin);
    if (p == nullptr)
        return;
    usePen(m_colour);
    if (const QStaticText* prepared = m_preparedTexts.find(text))
        p->drawStaticText(ToQPointF(position), *prepared);
    else
        p->drawText(QPointF(position.x, position.y + m_metrics.ascent()), ToQString(text));
}

QPainter* QImageSurface::painterOver(double left, double top, double right, double bottom)
{
    m_written.mark(left, top, right, bottom);
    return beginPainting();
}

QPainter* QImageSurface::beginPainting()
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter.isActive()) {
        ownImage(true);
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

QRgb* QImageSurface::pixelsForWriting()
{
    endPainting();
    ownImage(true);
    // Format_RGB32 keeps each pixel in one aligned 32-bit word.
    return static_cast<QRgb*>(static_cast<void*>(m_image.bits()));
}

void QImageSurface::ownImage(bool keepPixels)
{
    // Qt would copy a shared image on the first write by itself, but when
    // that copy finds no memory it leaves a null image, which loses the
    // picture and hands the writer a null pointer.
    if (m_image.isNull() || m_image.isDetached())
        return;
    m_image = OwnPicture(m_image, keepPixels);
}

void QImageSurface::endPainting() const noexcept
{
    if (m_painter.isActive())
        m_painter.end();
    m_penValid = false;
}

} // namespace chart

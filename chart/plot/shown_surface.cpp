#include "chart/plot/shown_surface.h"

#include <QLineF>
#include <QPen>
#include <QPolygonF>
#include <cmath>

#include "chart/plot/qimage_surface.h"

namespace chart {

namespace {

// The control's surface paints the pixel whose top-left corner a line's
// point names; a line one pixel wide centred half a pixel further covers
// the same square at any ratio.
constexpr qreal kPixelCentre = 0.5;

QPointF Centred(PointF point)
{
    return {point.x + kPixelCentre, point.y + kPixelCentre};
}

bool Finite(PointF point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

ShownSurface::ShownSurface() : m_font(InterfaceFont()), m_metrics(m_font) {}

ShownSurface::~ShownSurface()
{
    endPainting();
}

void ShownSurface::resize(int width, int height, qreal ratio)
{
    endPainting();
    m_width = std::max(width, 0);
    m_height = std::max(height, 0);
    m_image = QImage();
    if (width <= 0 || height <= 0 || !(ratio > 0))
        return;
    QImage picture(static_cast<int>(std::ceil(width * ratio)), static_cast<int>(std::ceil(height * ratio)),
                   QImage::Format_RGB32);
    if (picture.isNull())
        return;
    picture.setDevicePixelRatio(ratio);
    m_image = std::move(picture);
    clear();
}

const QImage& ShownSurface::image() const noexcept
{
    endPainting();
    return m_image;
}

float ShownSurface::textWidth(std::string_view text) const
{
    return static_cast<float>(m_metrics.horizontalAdvance(ToQString(text)));
}

float ShownSurface::textHeight(std::string_view) const
{
    return static_cast<float>(m_metrics.height());
}

void ShownSurface::clear()
{
    endPainting();
    if (!m_image.isNull())
        m_image.fill(ToQColor(WindowBackgroundColour()));
}

void ShownSurface::line(PointF from, PointF to, runtime::Colour colour)
{
    if (!Finite(from) || !Finite(to))
        return;
    if (QPainter* p = painter(colour))
        p->drawLine(Centred(from), Centred(to));
}

void ShownSurface::polyline(std::span<const PointF> points)
{
    QPainter* p = painter(m_colour);
    if (p == nullptr || points.size() < 2)
        return;
    // Aliased, as on the control's own picture: the finer pixels already
    // halve the steps of a slanted curve, and smoothing every curve made a
    // drawing at ratio 2 twelve times slower (bench_render's
    // DrawGraphicsShownAtRatio2). Runs break where a point is not finite.
    QPolygonF run;
    const auto flush = [&] {
        if (run.size() >= 2)
            p->drawPolyline(run);
        run.clear();
    };
    for (const PointF point : points) {
        if (Finite(point))
            run.append(Centred(point));
        else
            flush();
    }
    flush();
}

void ShownSurface::rectangle(PointF corner1, PointF corner2, runtime::Colour colour)
{
    const PointF corner3{corner2.x, corner1.y};
    const PointF corner4{corner1.x, corner2.y};
    line(corner1, corner3, colour);
    line(corner4, corner2, colour);
    line(corner1, corner4, colour);
    line(corner3, corner2, colour);
}

void ShownSurface::text(PointF position, std::string_view text)
{
    if (text.empty() || !Finite(position))
        return;
    if (QPainter* p = painter(m_colour))
        p->drawText(QRectF(ToQPointF(position), QSizeF(m_width + 1.0, m_height + 1.0)),
                    Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, ToQString(text));
}

QPainter* ShownSurface::painter(runtime::Colour colour)
{
    if (m_image.isNull())
        return nullptr;
    if (!m_painter.isActive()) {
        if (!m_painter.begin(&m_image))
            return nullptr;
        m_painter.setFont(m_font);
        m_painter.setBrush(Qt::NoBrush);
    }
    QPen pen(ToQColor(colour));
    // One pixel of the control wide, however many device pixels that is.
    pen.setWidthF(1);
    pen.setCapStyle(Qt::SquareCap);
    m_painter.setPen(pen);
    return &m_painter;
}

void ShownSurface::endPainting() const noexcept
{
    if (m_painter.isActive())
        m_painter.end();
}

} // namespace chart

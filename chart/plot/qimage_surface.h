#pragma once
// The control's persistent drawing surface: a QImage that keeps what was
// drawn until the next clear; the widget repaints from it.

#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QLineF>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QPolygonF>
#include <QStaticText>

#include "chart/common/qt_drawing.h"
#include "chart/plot/surface.h"
#include "chart/plot/written_tiles.h"

namespace chart {

class QImageSurface final : public Surface {
public:
    QImageSurface();
    ~QImageSurface();
    QImageSurface(const QImageSurface&) = delete;
    QImageSurface& operator=(const QImageSurface&) = delete;
    // Keeps nothing of the old picture; the new image is cleared. A picture
    // that does not fit in memory is the out-of-memory error, and the
    // surface keeps its previous picture.
    void resize(int width, int height);
    // The finished picture: ends the painter that drawing keeps open, so a
    // copy taken from here is never painted on afterwards.
    const QImage& image() const noexcept;

    float width() const override;
    float height() const override;
    float textWidth(std::string_view text) const override;
    float textHeight(std::string_view text) const override;
    void clear() override;
    void setDrawColor(runtime::Colour colour) override;
    runtime::Colour drawColor() const override;
    void line(PointF from, PointF to) override;
    void line(PointF from, PointF to, runtime::Colour colour) override;
    // Each segment covers the pixels Qt's aliased cosmetic pen paints for
    // that segment drawn alone with drawLine: end points snapped to 1/64 of a
    // pixel (truncated toward zero), both end pixels painted (square caps).
    // Qt's own drawPolyline leaves the caps out at the joints and so paints
    // some pixels next to a vertex differently; the chart's curves are
    // drawn to the lone-segment rule, which the run interface promises.
    // Segments with both ends inside the image are written straight into
    // it; those that leave the image take Qt's clipping, and segments with
    // a coordinate that is not finite draw nothing.
    void polyline(std::span<const PointF> points) override;
    // The pixels of polyline(); a run on whole columns inside the image
    // (a formula curve's) is walked without the general checks.
    void columnPolyline(float firstColumn, std::span<const float> rows) override;
    // Each segment as polyline draws it.
    void segments(std::span<const PointF> ends) override;
    // Through Qt's aliased wide pen, with square caps and bevelled joins.
    void widePolyline(std::span<const PointF> points, int width) override;
    void rectangle(PointF corner1, PointF corner2, runtime::Colour colour) override;
    void text(PointF position, std::string_view text) override;
    // One background is kept, once it has been drawn twice in a row, with
    // the picture's size, the font and the background colour added to its
    // key; putting it back starts a frame as clear() does.
    bool restoreBackground(const std::string& key) override;
    void keepBackground(const std::string& key) override;

private:
    // Drawing keeps one painter open from its first operation until the
    // picture is read or replaced: a painter per operation costs more than
    // the lines it draws.
    // Every drawing operation may fail with the out-of-memory error: a
    // picture handed out keeps its pixels, so the first write after it
    // needs pixels of the surface's own.
    // The painter for an operation that writes only within these pixels,
    // which count as written.
    QPainter* painterOver(double left, double top, double right, double bottom);
    QPainter* beginPainting();
    void usePen(runtime::Colour colour);
    void endPainting() const noexcept;
    // The image's pixels for writing, once no painter holds the image; a
    // picture handed out before keeps its own copy.
    QRgb* pixelsForWriting();
    // Makes the image the surface's alone (copying the pixels when
    // keepPixels), before anything writes to it.
    void ownImage(bool keepPixels);
    std::string backgroundKey(const std::string& key) const;
    // A vertical or horizontal line (after snapping) or a single point:
    // filled directly, or through the open painter as one rectangle.
    // False when the line is neither.
    bool fillStraightLine(PointF from, PointF to, runtime::Colour colour);
    void drawSegment(QRgb* pixels, PointF from, PointF to, QRgb colour);
    // The segments from points[i] to points[i + 1] for i = 0, step, 2 * step, ...
    void drawSegments(std::span<const PointF> points, std::size_t step);

    QImage m_image;
    QFont m_font;
    QFontMetricsF m_metrics;
    runtime::Colour m_colour = 0;
    mutable QPainter m_painter;
    runtime::Colour m_penColour = 0;
    mutable bool m_penValid = false;
    std::vector<QLineF> m_clippedSegments;
    std::vector<PointF> m_columnPoints;
    QImage m_background;
    std::string m_backgroundKey;
    std::string m_lastBackgroundKey;
    // The picture is the kept background with the written tiles drawn over.
    bool m_showsBackground = false;
    WrittenTiles m_written;
    QPolygonF m_widePoints;
    mutable std::unordered_map<std::string, float> m_widths;
    StaticTextCache m_preparedTexts;
};

// The system's window background colour, which clearing fills in.
runtime::Colour WindowBackgroundColour();

} // namespace chart

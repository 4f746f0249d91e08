#pragma once
// The Smith chart's persistent picture: a QImage drawn with antialiasing,
// which keeps what was drawn until the next clear; its widget repaints
// from it.

#include <string>
#include <unordered_map>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QStaticText>

#include "chart/common/qt_drawing.h"
#include "chart/plot/written_tiles.h"
#include "chart/smith/smith_canvas.h"

namespace chart {

// 16 by 16 pixels: the chart's curves cross its picture in every direction,
// and tiles as wide as the Graphics chart's covered half the picture.
using SmithTiles = TileGrid<4, 4>;

class SmithImage final : public SmithCanvas {
public:
    SmithImage();
    ~SmithImage();
    SmithImage(const SmithImage&) = delete;
    SmithImage& operator=(const SmithImage&) = delete;

    // Keeps nothing of the old picture; the new one is filled with colour.
    // The out-of-memory error leaves the old picture as it was. ratio:
    // device pixels per pixel of the chart (above 1 only for the picture a
    // window shows on a fine screen; hosts read the one of 1).
    void resize(int width, int height, runtime::Colour colour, qreal ratio = 1);
    // The finished picture: ends the painter that drawing keeps open, so a
    // copy taken from here is never painted on afterwards.
    const QImage& image() const noexcept;
    // In pixels of the chart, whatever the ratio.
    int width() const noexcept { return m_width; }
    int height() const noexcept { return m_height; }
    qreal ratio() const noexcept { return m_image.isNull() ? 1 : m_image.devicePixelRatio(); }

    // The pixel size of the texts drawn and measured from now on.
    void setTextPixels(int pixels);

    float textWidth(std::string_view text) const override;
    float textHeight(std::string_view text) const override;
    void clear(runtime::Colour colour) override;
    void circle(PointF centre, float radius, runtime::Colour colour) override;
    void arc(PointF centre, float radius, float startDegrees, float spanDegrees, runtime::Colour colour) override;
    void line(PointF from, PointF to, runtime::Colour colour) override;
    void polyline(std::span<const PointF> points, runtime::Colour colour) override;
    void dot(PointF centre, float radius, runtime::Colour colour) override;
    void ring(PointF centre, float inner, float outer, runtime::Colour colour) override;
    void text(PointF position, std::string_view text, runtime::Colour colour) override;
    bool restoreBackground(const std::string& key) override;
    void keepBackground(const std::string& key) override;

    // The part of the picture, in pixels of the chart, that may differ from
    // what it held when this was last asked (the whole picture after a
    // resize, a clear or a whole copy); a window repaints that alone.
    QRegion takeChangedRegion();

private:
    // One painter stays open from the first drawing operation until the
    // picture is read or replaced: opening one per operation costs more
    // than the circles it draws.
    // The painter, for drawing that stays within the box given in pixels of
    // the chart (a pen's width included), which is noted as written.
    QPainter* painterOver(double left, double top, double right, double bottom);
    // The painter, for drawing whose reach was noted already.
    QPainter* painter();
    void noteWhole() noexcept;
    // Notes the tiles of a box in pixels of the chart as written.
    void noteBox(double left, double top, double right, double bottom);
    void notePolyline(std::span<const PointF> points);
    // Notes the tiles the annulus between the two radii (pixels of the
    // chart) crosses: a circle's outline covers a few of the tiles of its
    // box.
    void noteAnnulus(PointF centre, double inner, double outer);
    void usePen(runtime::Colour colour);
    void endPainting() const noexcept;
    std::string backgroundKey(const std::string& key) const;

    QImage m_image;
    // The chart's background as last drawn, and what it was drawn for.
    QImage m_background;
    std::string m_backgroundKey;
    // The tiles written since the picture last showed its background alone,
    // which putting it back copies while the picture's pixels are its own;
    // and the tiles changed since the changed region was last taken.
    SmithTiles m_written;
    bool m_showsBackground = false;
    SmithTiles m_changed;
    bool m_changedWhole = true;
    int m_width = 0;
    int m_height = 0;
    QFont m_font;
    QFontMetricsF m_metrics;
    // Measured widths: a caption is measured at every drawing to find its
    // place, and measuring shapes the text as drawing it does. Started
    // afresh beyond its bound, which costs no more than measuring.
    mutable std::unordered_map<std::string, float> m_widths;
    mutable QPainter m_painter;
    runtime::Colour m_penColour = 0;
    mutable bool m_penValid = false;
    StaticTextCache m_preparedTexts;
};

} // namespace chart

#pragma once
// The picture a chart's window shows on a screen whose device pixel ratio
// is above 1: the same drawing as the control's own surface, in the same
// pixel coordinates, painted at the screen's resolution so that lines and
// texts stay sharp instead of being the 1x picture blown up. The control's
// surface stays what hosts read (Image keeps its pixel size); this one is
// only looked at.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

#include "chart/common/qt_drawing.h"
#include "chart/plot/surface.h"

namespace chart {

class ShownSurface final : public Surface {
public:
    ShownSurface();
    ~ShownSurface();
    ShownSurface(const ShownSurface&) = delete;
    ShownSurface& operator=(const ShownSurface&) = delete;

    // width x height pixels of the control, at ratio device pixels each.
    // A picture that finds no room leaves the surface empty (the window
    // then shows the control's own picture).
    void resize(int width, int height, qreal ratio);
    bool isEmpty() const noexcept { return m_image.isNull(); }
    qreal ratio() const noexcept { return m_image.devicePixelRatio(); }
    const QImage& image() const noexcept;

    float width() const override { return static_cast<float>(m_width); }
    float height() const override { return static_cast<float>(m_height); }
    float textWidth(std::string_view text) const override;
    float textHeight(std::string_view text) const override;
    void clear() override;
    void setDrawColor(runtime::Colour colour) override { m_colour = colour; }
    runtime::Colour drawColor() const override { return m_colour; }
    void line(PointF from, PointF to) override { line(from, to, m_colour); }
    void line(PointF from, PointF to, runtime::Colour colour) override;
    void polyline(std::span<const PointF> points) override;
    void rectangle(PointF corner1, PointF corner2, runtime::Colour colour) override;
    void text(PointF position, std::string_view text) override;

private:
    QPainter* painter(runtime::Colour colour);
    void endPainting() const noexcept;

    QImage m_image;
    int m_width = 0;
    int m_height = 0;
    QFont m_font;
    QFontMetricsF m_metrics;
    runtime::Colour m_colour = 0;
    mutable QPainter m_painter;
};

} // namespace chart

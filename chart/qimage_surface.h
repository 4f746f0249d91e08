#pragma once
// The control's persistent drawing surface: a QImage that keeps what was
// drawn until the next clear; the widget repaints from it.

#include <string>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPointF>
#include <QStaticText>

#include "chart/surface.h"

namespace chart {

class QImageSurface final : public Surface {
public:
    QImageSurface();
    ~QImageSurface();
    QImageSurface(const QImageSurface&) = delete;
    QImageSurface& operator=(const QImageSurface&) = delete;
    // Keeps nothing of the old picture; the new image is cleared.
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
    void polyline(std::span<const PointF> points) override;
    void rectangle(PointF corner1, PointF corner2, runtime::Colour colour) override;
    void text(PointF position, std::string_view text) override;

private:
    // Drawing keeps one painter open from its first operation until the
    // picture is read or replaced: a painter per operation costs more than
    // the lines it draws.
    QPainter* painter();
    void usePen(runtime::Colour colour);
    void endPainting() const noexcept;
    // Axes draw the same few texts on every redraw; shaping them anew each
    // time costs more than drawing them.
    const QStaticText& preparedText(std::string_view text);

    QImage m_image;
    QFont m_font;
    QFontMetricsF m_metrics;
    runtime::Colour m_colour = 0;
    mutable QPainter m_painter;
    runtime::Colour m_penColour = 0;
    mutable bool m_penValid = false;
    std::vector<QPointF> m_polylinePoints;
    mutable std::unordered_map<std::string, float> m_widths;
    std::unordered_map<std::string, QStaticText> m_texts;
};

// The system's window background colour, which clearing fills in.
runtime::Colour WindowBackgroundColour();

} // namespace chart

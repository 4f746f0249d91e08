#pragma once
// The control's persistent drawing surface: a QImage that keeps what was
// drawn until the next clear; the widget repaints from it.

#include <QFont>
#include <QFontMetricsF>
#include <QImage>

#include "chart/surface.h"

namespace chart {

class QImageSurface final : public Surface {
public:
    QImageSurface();
    // Keeps nothing of the old picture; the new image is cleared.
    void resize(int width, int height);
    const QImage& image() const noexcept { return m_image; }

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
    QImage m_image;
    QFont m_font;
    QFontMetricsF m_metrics;
    runtime::Colour m_colour = 0;
};

// The system's window background colour, which clearing fills in.
runtime::Colour WindowBackgroundColour();

} // namespace chart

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
#include <QStaticText>

#include "chart/common/qt_drawing.h"
#include "chart/smith/smith_canvas.h"

namespace chart {

class SmithImage final : public SmithCanvas {
public:
    SmithImage();
    ~SmithImage();
    SmithImage(const SmithImage&) = delete;
    SmithImage& operator=(const SmithImage&) = delete;

    // Keeps nothing of the old picture; the new one is filled with colour.
    // The out-of-memory error leaves the old picture as it was.
    void resize(int width, int height, runtime::Colour colour);
    // The finished picture: ends the painter that drawing keeps open, so a
    // copy taken from here is never painted on afterwards.
    const QImage& image() const noexcept;
    int width() const noexcept { return m_image.width(); }
    int height() const noexcept { return m_image.height(); }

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

private:
    // One painter stays open from the first drawing operation until the
    // picture is read or replaced: opening one per operation costs more
    // than the circles it draws.
    QPainter* painter();
    void usePen(runtime::Colour colour);
    void endPainting() const noexcept;

    QImage m_image;
    QFont m_font;
    QFontMetricsF m_metrics;
    mutable QPainter m_painter;
    runtime::Colour m_penColour = 0;
    mutable bool m_penValid = false;
    StaticTextCache m_preparedTexts;
};

} // namespace chart

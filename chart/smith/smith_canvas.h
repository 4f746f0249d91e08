#pragma once
// What drawing a Smith chart needs of a picture: antialiased one-pixel
// circles, circle arcs and polylines, filled dots and rings, and texts, in continuous
// pixel coordinates (origin at the top-left corner, y downwards). Tests use
// a recording canvas; the control draws on a QImage.

#include <span>
#include <string>
#include <string_view>

#include "chart/common/drawing_units.h"
#include "runtime/automation_types.h"

namespace chart {

class SmithCanvas : public TextMetrics {
public:
    virtual void clear(runtime::Colour colour) = 0;
    virtual void circle(PointF centre, float radius, runtime::Colour colour) = 0;
    // Angles in degrees, counter-clockwise on the picture from the positive
    // x direction, as on the reflection plane.
    virtual void arc(PointF centre, float radius, float startDegrees, float spanDegrees, runtime::Colour colour) = 0;
    virtual void line(PointF from, PointF to, runtime::Colour colour) = 0;
    virtual void polyline(std::span<const PointF> points, runtime::Colour colour) = 0;
    virtual void dot(PointF centre, float radius, runtime::Colour colour) = 0;
    // The filled ring between two circles about one centre.
    virtual void ring(PointF centre, float inner, float outer, runtime::Colour colour) = 0;
    // Text with its top-left corner at position.
    virtual void text(PointF position, std::string_view text, runtime::Colour colour) = 0;

    // The chart's background (the clearing, the grids, their values and the
    // frame) is the same from drawing to drawing while only the data
    // changes. A canvas that can keep pictures puts back the background it
    // kept under the same key and returns true; otherwise the background is
    // drawn and then handed to keepBackground. The default keeps nothing.
    virtual bool restoreBackground(const std::string&) { return false; }
    virtual void keepBackground(const std::string&) {}

protected:
    ~SmithCanvas() = default;
};

} // namespace chart

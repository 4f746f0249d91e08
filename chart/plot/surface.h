#pragma once
// What the chart's layout and drawing need of a drawing surface: pixel
// units, origin at the top-left corner, y growing downwards. Tests use a
// recording surface with fixed metrics; the control draws on a QImage.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "chart/common/drawing_units.h"
#include "runtime/automation_types.h"

namespace chart {

class Surface : public TextMetrics {
public:
    // The surface's width and height in pixels, as single-precision values.
    virtual float width() const = 0;
    virtual float height() const = 0;
    // Fill with the background colour (the system's window background).
    virtual void clear() = 0;
    virtual void setDrawColor(runtime::Colour colour) = 0;
    virtual runtime::Colour drawColor() const = 0;
    // A one-pixel solid line in the current colour, or in the given one.
    virtual void line(PointF from, PointF to) = 0;
    virtual void line(PointF from, PointF to, runtime::Colour colour) = 0;
    // A run of joined segments in the current colour: the same pixels as one
    // line per segment, drawn in one call.
    virtual void polyline(std::span<const PointF> points) = 0;
    // A run of joined segments through neighbouring columns, point k at
    // (firstColumn + k, rows[k]): the same pixels as polyline() of those
    // points. A formula curve is drawn this way, one sample a column, so a
    // surface may walk it faster than general points.
    virtual void columnPolyline(float firstColumn, std::span<const float> rows)
    {
        std::vector<PointF> points;
        points.reserve(rows.size());
        for (std::size_t k = 0; k < rows.size(); ++k)
            points.push_back({firstColumn + static_cast<float>(k), rows[k]});
        polyline(points);
    }
    // Separate one-pixel segments in the current colour, from ends[0] to
    // ends[1], ends[2] to ends[3] and so on, in one call: the same pixels
    // as one line per segment.
    virtual void segments(std::span<const PointF> ends)
    {
        for (std::size_t i = 0; i + 1 < ends.size(); i += 2)
            polyline(ends.subspan(i, 2));
    }
    // The same run drawn with a pen of the given width in pixels. A surface
    // without wide pens draws it one pixel wide.
    virtual void widePolyline(std::span<const PointF> points, int width)
    {
        (void)width;
        polyline(points);
    }
    // Rectangle outline between two corner points.
    virtual void rectangle(PointF corner1, PointF corner2, runtime::Colour colour) = 0;
    // Text with its top-left corner at position, in the current colour.
    virtual void text(PointF position, std::string_view text) = 0;
    // A surface may keep the picture drawn since clear() under a key that
    // names all it shows (keepBackground), and put it back in place of
    // clear() and drawing it again (restoreBackground: true when it did).
    // The default keeps nothing.
    virtual bool restoreBackground(const std::string& key)
    {
        (void)key;
        return false;
    }
    virtual void keepBackground(const std::string& key) { (void)key; }

protected:
    ~Surface() = default;
};

} // namespace chart

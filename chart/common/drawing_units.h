#pragma once
// What every drawing of the library is measured in, whichever surface it
// draws on: points in pixels (origin at the top-left corner, y growing
// downwards) and the measurement of text in the control's one font.

#include <string_view>

namespace chart {

struct PointF {
    float x;
    float y;
};

// Text measurement in the control's one font, in pixels.
class TextMetrics {
public:
    virtual float textWidth(std::string_view text) const = 0;
    virtual float textHeight(std::string_view text) const = 0;

protected:
    ~TextMetrics() = default;
};

} // namespace chart

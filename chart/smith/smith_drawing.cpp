#include "chart/smith/smith_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "runtime/number_text.h"

namespace chart {

namespace {

constexpr runtime::Colour kGridColour = runtime::rgb(192, 192, 192);
constexpr runtime::Colour kAdmittanceColour = runtime::rgb(240, 176, 176);
constexpr runtime::Colour kBlack = runtime::rgb(0, 0, 0);
constexpr double kPi = std::numbers::pi;
constexpr double kDegreesPerRadian = 180 / kPi;
constexpr double kTextGap = 3;
constexpr float kDotRadius = 3;
// Below this radius the rim's texts would crowd the chart.
constexpr double kSmallestRadiusWithTexts = 40;
constexpr double kMarginWithoutTexts = 2;
// The admittance grid's values, in a deeper shade of its lines' colour
// that reads on white.
constexpr runtime::Colour kAdmittanceTextColour = runtime::rgb(184, 64, 64);
// Axis values closer than this are left out rather than run together.
constexpr double kValueGap = 2;
// The picture size at which the texts have the interface font's 11
// pixels: a chart window's usual size, which keeps the look it had.
constexpr double kTextSizeReference = 352;
constexpr double kDefaultTextPixels = 11;

PointF At(PixelPoint p)
{
    return {static_cast<float>(p.x), static_cast<float>(p.y)};
}

float Pixels(const SmithMap& map, double gammaLength)
{
    return static_cast<float>(gammaLength * map.radius());
}

// Gamma where the reactance x meets the rim (z = jx).
Reflection RimPointOfReactance(double x)
{
    return {(x * x - 1) / (x * x + 1), 2 * x / (x * x + 1)};
}

// Gamma where the resistance circle r crosses the real axis away from the
// open circuit (z = r).
double AxisPointOfResistance(double r)
{
    return (r - 1) / (r + 1);
}

// The circles of constant resistance r: centre r / (1 + r), radius
// 1 / (1 + r). The admittance grid is the same grid turned half round.
void DrawResistanceCircles(SmithCanvas& canvas, const SmithMap& map, double side, runtime::Colour colour)
{
    for (const double r : kSmithGridValues)
        canvas.circle(At(map.toPixel({side * r / (1 + r), 0})), Pixels(map, 1 / (1 + r)), colour);
}

// The circles of constant reactance x: centre 1 + j/x, radius 1/|x|, of
// which only the arc from the open circuit to the rim lies on the chart.
void DrawReactanceArc(SmithCanvas& canvas, const SmithMap& map, double x, double side, runtime::Colour colour)
{
    const Reflection centre(side, side / x);
    const Reflection rim = side * RimPointOfReactance(x);
    const double start = std::arg(Reflection(side, 0) - centre) * kDegreesPerRadian;
    const double end = std::arg(rim - centre) * kDegreesPerRadian;
    // Upper arcs of the impedance grid turn clockwise from the open circuit,
    // lower ones counter-clockwise; turning the grid round keeps the sense.
    const bool clockwise = x > 0;
    double span = std::remainder(end - start, 360.0);
    if (clockwise && span > 0)
        span -= 360;
    if (!clockwise && span < 0)
        span += 360;
    canvas.arc(At(map.toPixel(centre)), Pixels(map, 1 / std::abs(x)), static_cast<float>(start),
               static_cast<float>(span), colour);
}

void DrawGrid(SmithCanvas& canvas, const SmithMap& map, double side, runtime::Colour colour)
{
    DrawResistanceCircles(canvas, map, side, colour);
    for (const double x : kSmithGridValues) {
        DrawReactanceArc(canvas, map, x, side, colour);
        DrawReactanceArc(canvas, map, -x, side, colour);
    }
}

std::string ValueText(double value)
{
    return runtime::plainNumberText(value);
}

struct TextBox {
    double left, top, right, bottom;

    bool overlaps(const TextBox& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
    TextBox grown(double by) const { return {left - by, top - by, right + by, bottom + by}; }
};

// The value texts drawn so far: one that would overlap any of them (on a
// small chart) is left out instead of run into it.
class ValuePlaces {
public:
    bool take(const TextBox& box)
    {
        const TextBox wanted = box.grown(kValueGap / 2);
        if (std::any_of(m_taken.begin(), m_taken.end(), [&](const TextBox& t) { return t.overlaps(wanted); }))
            return false;
        m_taken.push_back(wanted);
        return true;
    }

private:
    std::vector<TextBox> m_taken;
};

// Where a text of the given size stands so that it clears the rim at the
// unit direction (dx, dy) on the picture: its centre moved out (or, with
// a side of -1, in) until its nearer edges keep the gap.
PixelPoint RimTextCentre(PixelPoint rim, double dx, double dy, double width, double height, double side = 1)
{
    const double reach = side * (std::abs(dx) * width / 2 + std::abs(dy) * height / 2 + kTextGap);
    return {rim.x + dx * reach, rim.y + dy * reach};
}

// Visits the rim texts of the reactance arcs (side 1) or of the
// susceptance arcs of the admittance grid (side -1) with each text, the
// unit direction (dx, dy) on the picture from the centre to its rim point,
// and its size.
template <class Visit>
void ForEachRimText(const TextMetrics& metrics, double side, Visit visit)
{
    for (const double magnitude : kSmithGridValues) {
        for (const double x : {magnitude, -magnitude}) {
            const std::string text = ValueText(x);
            const Reflection rim = side * RimPointOfReactance(x);
            visit(text, rim.real(), -rim.imag(), metrics.textWidth(text), metrics.textHeight(text));
        }
    }
}

// The widest reach of the rim texts beyond the unit circle.
double RimTextMargin(const TextMetrics& metrics)
{
    double margin = 0;
    ForEachRimText(metrics, 1, [&](const std::string&, double dx, double dy, double width, double height) {
        const PixelPoint centre = RimTextCentre({dx, dy}, dx, dy, width, height);
        margin = std::max({margin, std::abs(centre.x - dx) + width / 2, std::abs(centre.y - dy) + height / 2});
    });
    return std::ceil(margin) + 1;
}

// The values of one grid: for the impedance grid (side 1) the reactances
// outside the rim and the resistances above the axis, right of where their
// circle crosses it; for the admittance grid (side -1) the susceptances
// inside the rim and the conductances below the axis, left of their
// crossing. A value that would overlap one drawn before is left out.
void DrawValueTexts(SmithCanvas& canvas, const SmithMap& map, double side, runtime::Colour colour,
                    ValuePlaces& places)
{
    auto draw = [&](const TextBox& box, const std::string& text) {
        if (places.take(box))
            canvas.text(At({box.left, box.top}), text, colour);
    };
    ForEachRimText(canvas, side, [&](const std::string& text, double dx, double dy, double width, double height) {
        const PixelPoint rim{map.centreX() + dx * map.radius(), map.centreY() + dy * map.radius()};
        const PixelPoint centre = RimTextCentre(rim, dx, dy, width, height, side);
        draw({centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2}, text);
    });
    std::array<double, std::size(kSmithGridValues) + 1> values{0};
    std::copy(std::begin(kSmithGridValues), std::end(kSmithGridValues), values.begin() + 1);
    for (const double value : values) {
        const std::string text = ValueText(value);
        const double width = canvas.textWidth(text), height = canvas.textHeight(text);
        const PixelPoint crossing = map.toPixel({side * AxisPointOfResistance(value), 0});
        const double left = side > 0 ? crossing.x + 2 : crossing.x - 2 - width;
        const double top = side > 0 ? crossing.y - height - 1 : crossing.y + 1;
        draw({left, top, left + width, top + height}, text);
    }
}

void DrawFrame(SmithCanvas& canvas, const SmithMap& map)
{
    canvas.circle(At(map.toPixel({0, 0})), Pixels(map, 1), kBlack);
    canvas.line(At(map.toPixel({-1, 0})), At(map.toPixel({1, 0})), kBlack);
}

void DrawCircles(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithCircle> circles)
{
    for (const SmithCircle& circle : circles)
        canvas.circle(At(map.toPixel({0, 0})), Pixels(map, circle.magnitude), circle.color);
}

void DrawPath(SmithCanvas& canvas, const SmithMap& map, std::span<const Reflection> path, runtime::Colour colour,
              std::vector<PointF>& pixels)
{
    pixels.clear();
    for (const Reflection gamma : path)
        pixels.push_back(At(map.toPixel(gamma)));
    canvas.polyline(pixels, colour);
}

// A band thinner than a pixel is drawn as the circle it is.
void DrawBand(SmithCanvas& canvas, const SmithMap& map, const SmithBand& band, runtime::Colour colour)
{
    const PointF centre = At(map.toPixel({0, 0}));
    if ((band.outer - band.inner) * map.radius() < 1)
        canvas.circle(centre, Pixels(map, (band.outer + band.inner) / 2), colour);
    else
        canvas.ring(centre, Pixels(map, band.inner), Pixels(map, band.outer), colour);
}

void DrawArcs(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithArc> arcs)
{
    std::vector<PointF> pixels;
    for (const SmithArc& arc : arcs) {
        const ArcShape shape = ArcShapeOf(map, arc);
        if (shape.band)
            DrawBand(canvas, map, *shape.band, arc.color);
        DrawPath(canvas, map, shape.path, arc.color, pixels);
    }
}

void DrawElementPaths(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithElementPath> paths)
{
    std::vector<PointF> pixels;
    for (const SmithElementPath& element : paths)
        DrawPath(canvas, map, ElementPathOf(map, element), element.color, pixels);
}

// Moves a box the least distance that brings it inside the picture (as
// far as it fits).
TextBox InsidePicture(TextBox box, double width, double height)
{
    const double dx = std::max(0.0, -box.left) - std::max(0.0, std::min(box.right - width, box.left));
    const double dy = std::max(0.0, -box.top) - std::max(0.0, std::min(box.bottom - height, box.top));
    return {box.left + dx, box.top + dy, box.right + dx, box.bottom + dy};
}

bool Inside(const TextBox& box, double width, double height)
{
    return box.left >= 0 && box.top >= 0 && box.right <= width && box.bottom <= height;
}

// The captions placed so far, filed by the cells of a coarse grid over the
// picture that they cover, so that finding whether a place is taken looks at
// the captions near it instead of at every one: with thousands of captioned
// points the scan over all of them grew with the square of their number.
// Two boxes that overlap share a point, and so a cell; a box beyond the
// picture is filed in the edge cells it is clamped to, which keeps that
// true. A box with a coordinate that is not a number overlaps nothing and
// is not filed.
class CaptionBoxes {
public:
    CaptionBoxes(double width, double height)
        : m_columns(cellCount(width)), m_rows(cellCount(height)), m_cells(m_columns * m_rows)
    {
    }

    bool anyOverlaps(const TextBox& place) const
    {
        const std::optional<Span> span = spanOf(place);
        if (!span)
            return false;
        for (std::size_t row = span->top; row <= span->bottom; ++row)
            for (std::size_t column = span->left; column <= span->right; ++column)
                for (const std::size_t index : m_cells[row * m_columns + column])
                    if (m_boxes[index].overlaps(place))
                        return true;
        return false;
    }

    void add(const TextBox& box)
    {
        const std::optional<Span> span = spanOf(box);
        if (!span)
            return;
        m_boxes.push_back(box);
        for (std::size_t row = span->top; row <= span->bottom; ++row)
            for (std::size_t column = span->left; column <= span->right; ++column)
                m_cells[row * m_columns + column].push_back(m_boxes.size() - 1);
    }

private:
    static constexpr double kCell = 32;
    struct Span {
        std::size_t left, top, right, bottom;
    };

    static std::size_t cellCount(double extent)
    {
        return extent >= kCell ? static_cast<std::size_t>(std::min(extent, 1e5) / kCell) + 1 : 1;
    }
    static std::size_t cellOf(double coordinate, std::size_t count)
    {
        const double cell = std::clamp(std::floor(coordinate / kCell), 0.0, static_cast<double>(count - 1));
        return static_cast<std::size_t>(cell);
    }
    std::optional<Span> spanOf(const TextBox& box) const
    {
        if (std::isnan(box.left) || std::isnan(box.top) || std::isnan(box.right) || std::isnan(box.bottom))
            return std::nullopt;
        return Span{cellOf(box.left, m_columns), cellOf(box.top, m_rows), cellOf(box.right, m_columns),
                    cellOf(box.bottom, m_rows)};
    }

    std::size_t m_columns;
    std::size_t m_rows;
    std::vector<std::vector<std::size_t>> m_cells;
    std::vector<TextBox> m_boxes;
};

// Where a point's caption goes: above and right of its dot, unless a
// caption drawn before stands there (two points close together, such as a
// load and the input of a half-wave line) or the picture ends there (a
// point near the rim); then below, then on the left. Where no place is
// free, the first place inside the picture; where none is inside, the
// first moved into it.
TextBox CaptionPlace(PixelPoint dot, double width, double height, const CaptionBoxes& taken,
                     const SmithLayout& layout)
{
    const double gap = kDotRadius + 2;
    const TextBox places[] = {
        {dot.x + gap, dot.y - gap - height, dot.x + gap + width, dot.y - gap},
        {dot.x + gap, dot.y + gap, dot.x + gap + width, dot.y + gap + height},
        {dot.x - gap - width, dot.y - gap - height, dot.x - gap, dot.y - gap},
        {dot.x - gap - width, dot.y + gap, dot.x - gap, dot.y + gap + height},
    };
    auto inside = [&](const TextBox& place) { return Inside(place, layout.width, layout.height); };
    for (const TextBox& place : places)
        if (inside(place) && !taken.anyOverlaps(place))
            return place;
    for (const TextBox& place : places)
        if (inside(place))
            return place;
    return InsidePicture(places[0], layout.width, layout.height);
}

// Points and markers: a dot, and a caption beside it that keeps clear of
// the captions drawn before.
class MarkDrawer {
public:
    MarkDrawer(SmithCanvas& canvas, const SmithLayout& layout)
        : m_canvas(canvas), m_layout(layout), m_captions(layout.width, layout.height)
    {
    }

    void draw(PixelPoint at, runtime::Colour colour, const std::string& caption)
    {
        m_canvas.dot(At(at), kDotRadius, colour);
        if (caption.empty())
            return;
        const TextBox place =
            CaptionPlace(at, m_canvas.textWidth(caption), m_canvas.textHeight(caption), m_captions, m_layout);
        m_canvas.text(At({place.left, place.top}), caption, colour);
        m_captions.add(place);
    }

private:
    SmithCanvas& m_canvas;
    const SmithLayout& m_layout;
    CaptionBoxes m_captions;
};

void DrawTraces(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithTrace> traces)
{
    // Kept between drawings: a large trace's polylines need no new memory
    // each time.
    thread_local TracePolylines polylines;
    for (const SmithTrace& trace : traces) {
        ReduceTrace(map, trace.reflections(), polylines);
        for (std::size_t i = 0; i < polylines.count(); ++i)
            canvas.polyline(polylines.polyline(i), trace.color());
    }
}

void DrawMarkers(MarkDrawer& marks, const SmithMap& map, std::span<const SmithTrace> traces)
{
    for (const SmithTrace& trace : traces) {
        const std::span<const TraceReflection> points = trace.reflections();
        for (const SmithMarker& marker : trace.markers().values()) {
            if (static_cast<std::size_t>(marker.index) >= points.size())
                continue;
            const PixelPoint at = map.toPixel(Reflection(points[static_cast<std::size_t>(marker.index)]));
            if (std::isfinite(at.x) && std::isfinite(at.y))
                marks.draw(at, marker.color, marker.caption);
        }
    }
}

} // namespace

SmithLayout LayOutSmithChart(int width, int height, double z0, const TextMetrics& metrics)
{
    const double w = std::max(width, 0), h = std::max(height, 0);
    const SmithMap withTexts = SmithMap::forPicture(width, height, RimTextMargin(metrics), z0);
    if (!withTexts.isEmpty() && withTexts.radius() >= kSmallestRadiusWithTexts)
        return {withTexts, true, w, h};
    return {SmithMap::forPicture(width, height, kMarginWithoutTexts, z0), false, w, h};
}

int SmithTextPixels(int width, int height)
{
    const double side = std::max(0, std::min(width, height));
    const double pixels = std::round(kDefaultTextPixels * side / kTextSizeReference);
    return static_cast<int>(std::clamp(pixels, double{kSmallestTextPixels}, double{kLargestTextPixels}));
}

namespace {

// Everything the background depends on, apart from the canvas's own size
// and font, which the canvas adds.
std::string BackgroundKey(const SmithLayout& layout, const SmithSettings& settings)
{
    const SmithMap& map = layout.map;
    char key[160];
    std::snprintf(key, sizeof key, "%a %a %a %a %a %d %d %d %u", map.centreX(), map.centreY(), map.radius(),
                  layout.width, layout.height, layout.valueTexts ? 1 : 0,
                  runtime::isTrue(settings.m_GridVisible) ? 1 : 0, runtime::isTrue(settings.m_AdmittanceGrid) ? 1 : 0,
                  static_cast<unsigned>(settings.m_BackColor));
    return key;
}

void DrawBackground(SmithCanvas& canvas, const SmithLayout& layout, const SmithView& view)
{
    canvas.clear(view.settings.m_BackColor);
    const SmithMap& map = layout.map;
    if (map.isEmpty())
        return;
    if (runtime::isTrue(view.settings.m_AdmittanceGrid))
        DrawGrid(canvas, map, -1, kAdmittanceColour);
    if (runtime::isTrue(view.settings.m_GridVisible))
        DrawGrid(canvas, map, 1, kGridColour);
    if (layout.valueTexts) {
        ValuePlaces places;
        if (runtime::isTrue(view.settings.m_GridVisible))
            DrawValueTexts(canvas, map, 1, kBlack, places);
        if (runtime::isTrue(view.settings.m_AdmittanceGrid))
            DrawValueTexts(canvas, map, -1, kAdmittanceTextColour, places);
    }
    DrawFrame(canvas, map);
}

} // namespace

void DrawSmithChart(SmithCanvas& canvas, const SmithLayout& layout, const SmithView& view)
{
    const std::string background = BackgroundKey(layout, view.settings);
    if (!canvas.restoreBackground(background)) {
        DrawBackground(canvas, layout, view);
        canvas.keepBackground(background);
    }
    const SmithMap& map = layout.map;
    if (map.isEmpty())
        return;
    DrawCircles(canvas, map, view.circles);
    DrawArcs(canvas, map, view.arcs);
    DrawElementPaths(canvas, map, view.paths);
    DrawTraces(canvas, map, view.traces);
    MarkDrawer marks(canvas, layout);
    for (const SmithPoint& point : view.points)
        marks.draw(map.pixelOf(point.z), point.color, point.caption);
    DrawMarkers(marks, map, view.traces);
}

} // namespace chart

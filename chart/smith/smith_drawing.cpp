#include "chart/smith/smith_drawing.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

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
// An arc is drawn in steps of at most this angle, which keeps the chord
// within a fraction of a pixel of the circle at any practical size, and
// with no more than kMostArcSteps steps.
constexpr double kArcStepRadians = 2 / kDegreesPerRadian;
constexpr double kMostArcSteps = 20000;
// A spiral is followed until it is this close to the centre.
constexpr double kSpiralEndPixels = 0.25;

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
        canvas.circle(At(map.ToPixel({side * r / (1 + r), 0})), Pixels(map, 1 / (1 + r)), colour);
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
    canvas.arc(At(map.ToPixel(centre)), Pixels(map, 1 / std::abs(x)), static_cast<float>(start),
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

std::string ReactanceText(double x)
{
    return runtime::plainNumberText(x);
}

// Where a text of the given size stands so that it clears the rim at the
// unit direction (dx, dy) on the picture: its centre moved out until its
// nearer edges keep the gap.
PixelPoint RimTextCentre(PixelPoint rim, double dx, double dy, double width, double height)
{
    const double reach = std::abs(dx) * width / 2 + std::abs(dy) * height / 2 + kTextGap;
    return {rim.x + dx * reach, rim.y + dy * reach};
}

// Visits the rim texts of the reactance arcs with each text, the unit
// direction (dx, dy) on the picture from the centre to its rim point, and
// its size.
template <class Visit>
void ForEachRimText(const TextMetrics& metrics, Visit visit)
{
    for (const double magnitude : kSmithGridValues) {
        for (const double x : {magnitude, -magnitude}) {
            const std::string text = ReactanceText(x);
            const Reflection rim = RimPointOfReactance(x);
            visit(text, rim.real(), -rim.imag(), metrics.textWidth(text), metrics.textHeight(text));
        }
    }
}

// The widest reach of the rim texts beyond the unit circle.
double RimTextMargin(const TextMetrics& metrics)
{
    double margin = 0;
    ForEachRimText(metrics, [&](const std::string&, double dx, double dy, double width, double height) {
        const PixelPoint centre = RimTextCentre({dx, dy}, dx, dy, width, height);
        margin = std::max({margin, std::abs(centre.x - dx) + width / 2, std::abs(centre.y - dy) + height / 2});
    });
    return std::ceil(margin) + 1;
}

void DrawValueTexts(SmithCanvas& canvas, const SmithMap& map)
{
    ForEachRimText(canvas, [&](const std::string& text, double dx, double dy, double width, double height) {
        const PixelPoint rim{map.centreX() + dx * map.radius(), map.centreY() + dy * map.radius()};
        const PixelPoint centre = RimTextCentre(rim, dx, dy, width, height);
        canvas.text(At({centre.x - width / 2, centre.y - height / 2}), text, kBlack);
    });
    // Resistance values stand above the axis, right of where their circle
    // crosses it.
    std::array<double, std::size(kSmithGridValues) + 1> resistances{0};
    std::copy(std::begin(kSmithGridValues), std::end(kSmithGridValues), resistances.begin() + 1);
    for (const double r : resistances) {
        const std::string text = runtime::plainNumberText(r);
        const PixelPoint crossing = map.ToPixel({AxisPointOfResistance(r), 0});
        canvas.text(At({crossing.x + 2, crossing.y - canvas.textHeight(text) - 1}), text, kBlack);
    }
}

void DrawFrame(SmithCanvas& canvas, const SmithMap& map)
{
    canvas.circle(At(map.ToPixel({0, 0})), Pixels(map, 1), kBlack);
    canvas.line(At(map.ToPixel({-1, 0})), At(map.ToPixel({1, 0})), kBlack);
}

void DrawCircles(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithCircle> circles)
{
    for (const SmithCircle& circle : circles)
        canvas.circle(At(map.ToPixel({0, 0})), Pixels(map, circle.magnitude), circle.color);
}

void DrawArcs(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithArc> arcs)
{
    std::vector<PointF> pixels;
    for (const SmithArc& arc : arcs) {
        const std::vector<Reflection> path = ArcPath(map, arc);
        pixels.clear();
        for (const Reflection gamma : path)
            pixels.push_back(At(map.ToPixel(gamma)));
        canvas.polyline(pixels, arc.color);
    }
}

struct TextBox {
    double left, top, right, bottom;

    bool overlaps(const TextBox& other) const
    {
        return left < other.right && other.left < right && top < other.bottom && other.top < bottom;
    }
};

// Where a point's caption goes: above and right of its dot, unless a
// caption drawn before stands there (two points close together, such as a
// load and the input of a half-wave line); then below, then on the left.
TextBox CaptionPlace(PixelPoint dot, double width, double height, const std::vector<TextBox>& taken)
{
    const double gap = kDotRadius + 2;
    const TextBox places[] = {
        {dot.x + gap, dot.y - gap - height, dot.x + gap + width, dot.y - gap},
        {dot.x + gap, dot.y + gap, dot.x + gap + width, dot.y + gap + height},
        {dot.x - gap - width, dot.y - gap - height, dot.x - gap, dot.y - gap},
        {dot.x - gap - width, dot.y + gap, dot.x - gap, dot.y + gap + height},
    };
    for (const TextBox& place : places)
        if (std::none_of(taken.begin(), taken.end(), [&](const TextBox& t) { return t.overlaps(place); }))
            return place;
    return places[0];
}

void DrawPoints(SmithCanvas& canvas, const SmithMap& map, std::span<const SmithPoint> points)
{
    std::vector<TextBox> captions;
    for (const SmithPoint& point : points) {
        const PixelPoint at = map.PixelOf(point.z);
        canvas.dot(At(at), kDotRadius, point.color);
        if (point.caption.empty())
            continue;
        const TextBox place =
            CaptionPlace(at, canvas.textWidth(point.caption), canvas.textHeight(point.caption), captions);
        canvas.text(At({place.left, place.top}), point.caption, point.color);
        captions.push_back(place);
    }
}

} // namespace

SmithLayout LayOutSmithChart(int width, int height, double z0, const TextMetrics& metrics)
{
    const SmithMap withTexts = SmithMap::ForPicture(width, height, RimTextMargin(metrics), z0);
    if (!withTexts.isEmpty() && withTexts.radius() >= kSmallestRadiusWithTexts)
        return {withTexts, true};
    return {SmithMap::ForPicture(width, height, kMarginWithoutTexts, z0), false};
}

Reflection ArcEnd(const SmithMap& map, const SmithArc& arc)
{
    // Whole turns (half wavelengths) are taken off first, so that long
    // lines keep the angle's precision.
    const double turns = std::fmod(2 * arc.length, 1.0);
    return map.ReflectionOf(arc.z) * std::pow(10.0, -arc.attenuation / 10) * std::polar(1.0, -2 * kPi * turns);
}

std::vector<Reflection> ArcPath(const SmithMap& map, const SmithArc& arc)
{
    const Reflection load = map.ReflectionOf(arc.z);
    const double totalAngle = 4 * kPi * arc.length;
    // The fraction of the line the drawing follows: a lossless line repeats
    // itself after one turn, a lossy one is followed until it reaches the
    // centre of the picture.
    double drawn = 1;
    if (arc.attenuation == 0) {
        if (totalAngle > 2 * kPi)
            drawn = 2 * kPi / totalAngle;
    } else {
        const double startPixels = std::abs(load) * map.radius();
        drawn = startPixels > kSpiralEndPixels
                    ? std::min(1.0, 10 * std::log10(startPixels / kSpiralEndPixels) / arc.attenuation)
                    : 0;
    }
    const double steps = std::clamp(std::ceil(totalAngle * drawn / kArcStepRadians), 1.0, kMostArcSteps);
    const auto count = static_cast<std::size_t>(steps);
    std::vector<Reflection> path;
    path.reserve(count + 2);
    for (std::size_t i = 0; i <= count; ++i) {
        const double t = drawn * static_cast<double>(i) / steps;
        path.push_back(load * std::pow(10.0, -arc.attenuation * t / 10) * std::polar(1.0, -totalAngle * t));
    }
    if (drawn < 1 && arc.attenuation != 0)
        path.push_back(ArcEnd(map, arc));
    return path;
}

void DrawSmithChart(SmithCanvas& canvas, const SmithLayout& layout, const SmithView& view)
{
    canvas.clear(view.settings.m_BackColor);
    const SmithMap& map = layout.map;
    if (map.isEmpty())
        return;
    if (runtime::isTrue(view.settings.m_AdmittanceGrid))
        DrawGrid(canvas, map, -1, kAdmittanceColour);
    if (runtime::isTrue(view.settings.m_GridVisible)) {
        DrawGrid(canvas, map, 1, kGridColour);
        if (layout.valueTexts)
            DrawValueTexts(canvas, map);
    }
    DrawFrame(canvas, map);
    DrawCircles(canvas, map, view.circles);
    DrawArcs(canvas, map, view.arcs);
    DrawPoints(canvas, map, view.points);
}

} // namespace chart

// DrawChart of a 400 x 400 Smith chart with the full grid and its values,
// one constant-|Gamma| circle, one lossy line arc and two points:
//   DrawChartByDispid   the control from the registry, called by DISPID
//   DrawSmithChart      the drawing alone on the control's picture
//   PlainQPainter       a plain QPainter program drawing the same
//                       primitives (taken once from the chart's drawing)
//                       on a QImage: the limit of the drawing alone
//   PlainSmithProgram   a plain QPainter program that draws the same
//                       chart as an independent program would: its own
//                       layout, grid, value texts and measures, every frame
// and with N captioned points (10^3, 10^4), the chart's DrawSmithChart
// against the plain program drawing the same dots and captions.

#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include "automation/dispatch.h"
#include "automation/hosting.h"
#include "bench/registered_server.h"
#include "chart/smith/smith_drawing.h"
#include "chart/common/qt_drawing.h"
#include "chart/smith/smith_image.h"
#include "chart/tarvic_graphics.h"

namespace {

using automation::Variant;
namespace id = tarvic::smith_dispid;

constexpr int kSize = 400;
constexpr double kZ0 = 50;
constexpr runtime::Colour kWhite = 0xFFFFFF;

const chart::SmithSettings kSettings{runtime::VTrue, runtime::VFalse, kWhite};
const chart::SmithPoint kPoints[] = {{{100, 50}, runtime::rgb(255, 0, 0), "Zн"},
                                     {{28, -12}, runtime::rgb(0, 0, 255), "Zвх"}};
const chart::SmithCircle kCircles[] = {{0.447, runtime::rgb(0, 0, 255)}};
const chart::SmithArc kArcs[] = {{{100, 50}, 0.3, 1, runtime::rgb(0, 160, 0)}};

using Control = bench::HostedControl;

Control& chartControl()
{
    static Control control = [] {
        Control c = Control::create(tarvic::kSmithChartProgId, kSize, kSize);
        automation::IDispatch* s = c.dispatch.get();
        automation::putProperty(s, id::AutoDraw, Variant::boolean(false));
        for (const chart::SmithCircle& circle : kCircles)
            automation::invokeMethod(s, id::AddCircle, {Variant(""), Variant(circle.magnitude), Variant(circle.color)});
        for (const chart::SmithArc& arc : kArcs)
            automation::invokeMethod(s, id::AddArc,
                                     {Variant(""), Variant(arc.z.R), Variant(arc.z.X), Variant(arc.length),
                                      Variant(arc.attenuation), Variant(arc.color)});
        for (const chart::SmithPoint& point : kPoints)
            automation::invokeMethod(s, id::AddPoint, {Variant(""), Variant(point.z.R), Variant(point.z.X),
                                                       Variant(point.color), Variant(point.caption)});
        return c;
    }();
    return control;
}

const chart::SmithView kView{kSettings, kPoints, kCircles, kArcs};

void DrawChartByDispid(benchmark::State& state)
{
    automation::IDispatch* chart = chartControl().dispatch.get();
    for (auto _ : state)
        automation::invokeMethod(chart, id::DrawChart);
}
BENCHMARK(DrawChartByDispid)->Unit(benchmark::kMicrosecond);

void DrawSmithChart(benchmark::State& state)
{
    chart::SmithImage picture;
    picture.resize(kSize, kSize, kWhite);
    picture.setTextPixels(chart::SmithTextPixels(kSize, kSize));
    for (auto _ : state) {
        const chart::SmithLayout layout = chart::LayOutSmithChart(kSize, kSize, kZ0, picture);
        chart::DrawSmithChart(picture, layout, kView);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
}
BENCHMARK(DrawSmithChart)->Unit(benchmark::kMicrosecond);

// --- the plain program ---------------------------------------------------------

struct Circle {
    QPointF centre;
    qreal radius;
    QColor colour;
};
struct Arc {
    QRectF square;
    int start16, span16;
    QColor colour;
};
struct Line {
    QLineF line;
    QColor colour;
};
struct Polyline {
    QPolygonF points;
    QColor colour;
};
struct Dot {
    QPointF centre;
    qreal radius;
    QColor colour;
};
struct Text {
    QPointF topLeft;
    QString text;
    QColor colour;
};
struct Ring {
    QPointF centre;
    qreal inner, outer;
    QColor colour;
};
using Primitive = std::variant<Circle, Arc, Line, Polyline, Dot, Text, Ring>;

using chart::ToQColor;
using chart::ToQPointF;

// Takes the chart's primitives down in drawing order, as plain Qt values.
class PrimitiveRecorder final : public chart::SmithCanvas {
public:
    explicit PrimitiveRecorder(const chart::TextMetrics& metrics) : m_metrics(metrics) {}
    float textWidth(std::string_view text) const override { return m_metrics.textWidth(text); }
    float textHeight(std::string_view text) const override { return m_metrics.textHeight(text); }
    void clear(runtime::Colour) override {}
    void circle(chart::PointF centre, float radius, runtime::Colour colour) override
    {
        primitives.push_back(Circle{ToQPointF(centre), radius, ToQColor(colour)});
    }
    void arc(chart::PointF centre, float radius, float start, float span, runtime::Colour colour) override
    {
        const QRectF square(centre.x - radius, centre.y - radius, 2.0 * radius, 2.0 * radius);
        primitives.push_back(Arc{square, static_cast<int>(std::lround(start * 16)),
                                 static_cast<int>(std::lround(span * 16)), ToQColor(colour)});
    }
    void line(chart::PointF from, chart::PointF to, runtime::Colour colour) override
    {
        primitives.push_back(Line{{ToQPointF(from), ToQPointF(to)}, ToQColor(colour)});
    }
    void polyline(std::span<const chart::PointF> points, runtime::Colour colour) override
    {
        QPolygonF polygon;
        for (const chart::PointF p : points)
            polygon.append(ToQPointF(p));
        primitives.push_back(Polyline{polygon, ToQColor(colour)});
    }
    void dot(chart::PointF centre, float radius, runtime::Colour colour) override
    {
        primitives.push_back(Dot{ToQPointF(centre), radius, ToQColor(colour)});
    }
    void ring(chart::PointF centre, float inner, float outer, runtime::Colour colour) override
    {
        primitives.push_back(Ring{ToQPointF(centre), inner, outer, ToQColor(colour)});
    }
    void text(chart::PointF position, std::string_view text, runtime::Colour colour) override
    {
        primitives.push_back(Text{ToQPointF(position),
                                  QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                                  ToQColor(colour)});
    }
    std::vector<Primitive> primitives;

private:
    const chart::TextMetrics& m_metrics;
};

std::vector<Primitive> ChartPrimitives()
{
    chart::SmithImage metrics;
    metrics.setTextPixels(chart::SmithTextPixels(kSize, kSize));
    PrimitiveRecorder recorder(metrics);
    chart::DrawSmithChart(recorder, chart::LayOutSmithChart(kSize, kSize, kZ0, metrics), kView);
    return recorder.primitives;
}

// What a program that draws these with QPainter by hand would write.
void PaintPlainly(QPainter& painter, const std::vector<Primitive>& primitives)
{
    for (const Primitive& primitive : primitives) {
        if (const auto* c = std::get_if<Circle>(&primitive)) {
            painter.setPen(c->colour);
            painter.drawEllipse(c->centre, c->radius, c->radius);
        } else if (const auto* a = std::get_if<Arc>(&primitive)) {
            painter.setPen(a->colour);
            painter.drawArc(a->square, a->start16, a->span16);
        } else if (const auto* l = std::get_if<Line>(&primitive)) {
            painter.setPen(l->colour);
            painter.drawLine(l->line);
        } else if (const auto* p = std::get_if<Polyline>(&primitive)) {
            painter.setPen(p->colour);
            painter.drawPolyline(p->points);
        } else if (const auto* d = std::get_if<Dot>(&primitive)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(d->colour);
            painter.drawEllipse(d->centre, d->radius, d->radius);
            painter.setBrush(Qt::NoBrush);
        } else if (const auto* t = std::get_if<Text>(&primitive)) {
            painter.setPen(t->colour);
            painter.drawText(t->topLeft + QPointF(0, painter.fontMetrics().ascent()), t->text);
        } else if (const auto* r = std::get_if<Ring>(&primitive)) {
            QPainterPath path;
            path.setFillRule(Qt::OddEvenFill);
            path.addEllipse(r->centre, r->outer, r->outer);
            path.addEllipse(r->centre, r->inner, r->inner);
            painter.fillPath(path, r->colour);
        }
    }
}

void PlainQPainter(benchmark::State& state)
{
    const std::vector<Primitive> primitives = ChartPrimitives();
    QImage image(kSize, kSize, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(chart::SmithTextPixels(kSize, kSize));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        PaintPlainly(painter, primitives);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    state.counters["primitives"] = static_cast<double>(primitives.size());
}
BENCHMARK(PlainQPainter)->Unit(benchmark::kMicrosecond);

// --- the independent plain program --------------------------------------------

struct PlainPoint {
    double r, x; // normalised impedance
    QColor colour;
    QString caption;
};

// Reflection of a normalised impedance.
std::complex<double> reflectionOf(double r, double x)
{
    const std::complex<double> z(r, x);
    return (z - 1.0) / (z + 1.0);
}

// A Smith chart as a program written against QPainter alone draws it: the
// margin from its own measure of the widest value text, the resistance
// circles, the reactance arcs inside the rim, their values, the frame, a
// |Gamma| circle, a lossy line's spiral and the points with their captions.
void DrawPlainSmithChart(QPainter& painter, int size, const std::vector<PlainPoint>& points)
{
    const QFontMetricsF metrics(painter.font());
    const double margin = metrics.horizontalAdvance(QStringLiteral("-0,5")) + 6;
    const double radius = size / 2.0 - margin;
    const QPointF centre(size / 2.0, size / 2.0);
    auto toPixel = [&](std::complex<double> g) { return QPointF(centre.x() + g.real() * radius, centre.y() - g.imag() * radius); };
    auto label = [](double v) { return QString::number(v).replace(QLatin1Char('.'), QLatin1Char(',')); };
    const QColor grid(192, 192, 192);
    painter.setPen(grid);
    const double values[] = {0.2, 0.5, 1, 2, 5};
    for (const double r : values) {
        const double rr = radius / (1 + r);
        painter.drawEllipse(toPixel({r / (1 + r), 0}), rr, rr);
    }
    for (const double magnitude : values)
        for (const double x : {magnitude, -magnitude}) {
            // The arc of reactance x runs inside the rim from the open
            // circuit to its rim point.
            const QPointF arcCentre = toPixel({1, 1 / x});
            const double arcRadius = radius / std::abs(x);
            const QPointF rim = toPixel(reflectionOf(0, x));
            const QPointF open = toPixel({1, 0});
            const double from = std::atan2(-(open.y() - arcCentre.y()), open.x() - arcCentre.x()) * 180 / M_PI;
            const double to = std::atan2(-(rim.y() - arcCentre.y()), rim.x() - arcCentre.x()) * 180 / M_PI;
            double span = to - from;
            while (span > 180)
                span -= 360;
            while (span <= -180)
                span += 360;
            painter.drawArc(QRectF(arcCentre.x() - arcRadius, arcCentre.y() - arcRadius, 2 * arcRadius, 2 * arcRadius),
                            static_cast<int>(std::lround(from * 16)), static_cast<int>(std::lround(span * 16)));
            const QString text = label(x);
            const double w = metrics.horizontalAdvance(text), h = metrics.height();
            const double dx = (rim.x() - centre.x()) / radius, dy = (rim.y() - centre.y()) / radius;
            const QPointF at(rim.x() + dx * (w / 2 + 3) - w / 2, rim.y() + dy * (h / 2 + 3) + metrics.ascent() - h / 2);
            painter.drawText(at, text);
        }
    for (const double r : {0.0, 0.2, 0.5, 1.0, 2.0, 5.0}) {
        const QPointF crossing = toPixel({(r - 1) / (r + 1), 0});
        painter.drawText(QPointF(crossing.x() + 2, crossing.y() - metrics.descent() - 1), label(r));
    }
    painter.setPen(Qt::black);
    painter.drawEllipse(centre, radius, radius);
    painter.drawLine(toPixel({-1, 0}), toPixel({1, 0}));
    painter.setPen(QColor(0, 0, 255));
    painter.drawEllipse(centre, 0.447 * radius, 0.447 * radius);
    // The lossy line: Gamma turns by 4 pi per wavelength and falls by twice
    // the loss.
    QPolygonF spiral;
    const std::complex<double> start = reflectionOf(100 / kZ0, 50 / kZ0);
    for (int i = 0; i <= 200; ++i) {
        const double d = 0.3 * i / 200;
        const double fall = std::pow(10.0, -2 * 1 * d / 20);
        spiral << toPixel(start * fall * std::polar(1.0, -4 * M_PI * d));
    }
    painter.setPen(QColor(0, 160, 0));
    painter.drawPolyline(spiral);
    for (const PlainPoint& point : points) {
        const QPointF at = toPixel(reflectionOf(point.r, point.x));
        painter.setPen(Qt::NoPen);
        painter.setBrush(point.colour);
        painter.drawEllipse(at, 3.0, 3.0);
        painter.setBrush(Qt::NoBrush);
        painter.setPen(point.colour);
        painter.drawText(at + QPointF(5, -5), point.caption);
    }
}

std::vector<PlainPoint> PlainPointsOf(std::span<const chart::SmithPoint> points)
{
    std::vector<PlainPoint> plain;
    for (const chart::SmithPoint& p : points)
        plain.push_back({p.z.R / kZ0, p.z.X / kZ0, ToQColor(p.color), chart::ToQString(p.caption)});
    return plain;
}

void PaintPlainProgram(benchmark::State& state, const std::vector<PlainPoint>& points)
{
    QImage image(kSize, kSize, QImage::Format_RGB32);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(chart::SmithTextPixels(kSize, kSize));
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setFont(font);
        DrawPlainSmithChart(painter, kSize, points);
        painter.end();
        benchmark::DoNotOptimize(image.constBits());
    }
}

void PlainSmithProgram(benchmark::State& state)
{
    PaintPlainProgram(state, PlainPointsOf(kPoints));
}
BENCHMARK(PlainSmithProgram)->Unit(benchmark::kMicrosecond);

// N points spread over the chart, each with a caption of its own.
std::vector<chart::SmithPoint> CaptionedPoints(int count)
{
    std::vector<chart::SmithPoint> points;
    for (int i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / count;
        points.push_back({{kZ0 * (0.1 + 4 * t), kZ0 * 3 * std::sin(40 * t)}, runtime::rgb(255, 0, 0),
                          "P" + std::to_string(i + 1)});
    }
    return points;
}

void DrawSmithChartCaptions(benchmark::State& state)
{
    const std::vector<chart::SmithPoint> points = CaptionedPoints(static_cast<int>(state.range(0)));
    const chart::SmithView view{kSettings, points, kCircles, kArcs};
    chart::SmithImage picture;
    picture.resize(kSize, kSize, kWhite);
    picture.setTextPixels(chart::SmithTextPixels(kSize, kSize));
    for (auto _ : state) {
        const chart::SmithLayout layout = chart::LayOutSmithChart(kSize, kSize, kZ0, picture);
        chart::DrawSmithChart(picture, layout, view);
        benchmark::DoNotOptimize(picture.image().constBits());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(DrawSmithChartCaptions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void PlainSmithProgramCaptions(benchmark::State& state)
{
    PaintPlainProgram(state, PlainPointsOf(CaptionedPoints(static_cast<int>(state.range(0)))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(PlainSmithProgramCaptions)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRegisteredServer(argc, argv, GRAPHICS_LIBRARY, [] { chartControl() = Control{}; });
}

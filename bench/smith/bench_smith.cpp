// DrawChart of a 400 x 400 Smith chart with the full grid and its values,
// one constant-|Gamma| circle, one lossy line arc and two points:
//   DrawChartByDispid   the control from the registry, called by DISPID
//   DrawSmithChart      the drawing alone on the control's picture
//   PlainQPainter       a plain QPainter program drawing the same
//                       primitives (taken once from the chart's drawing)
//                       on a QImage: the limit

#include <benchmark/benchmark.h>

#include <cmath>
#include <variant>
#include <vector>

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

} // namespace

int main(int argc, char** argv)
{
    return bench::RunWithRegisteredServer(argc, argv, GRAPHICS_LIBRARY, [] { chartControl() = Control{}; });
}

// Traces on the Smith chart: merging the points of one pixel without a
// visible difference, gaps, the members' rules through the function table
// and Invoke (arrays by value and of Variants), markers, pictures with
// the points where the map puts them, and the click that names the
// nearest trace point.

#include <cmath>
#include <complex>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPolygonF>

#include "automation/dispatch.h"
#include "automation/property_bag.h"
#include "chart/smith/smith_traces.h"
#include "fixture.h"
#include "smith_fixture.h"

namespace chart_test {
namespace {

using automation::DoubleArrayView;
using chart::Impedance;
using chart::PixelPoint;
using chart::Reflection;
using chart::SmithMap;
using tarvic::SmithChartData;
namespace data_id = tarvic::smith_data_dispid;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// --- merging -----------------------------------------------------------------------

using chart::TraceReflection;

std::vector<TraceReflection> Circle(std::size_t count, double magnitude, double turns)
{
    std::vector<TraceReflection> points(count);
    for (std::size_t i = 0; i < count; ++i)
        points[i] = TraceReflection(
            std::polar(magnitude, 2 * M_PI * turns * static_cast<double>(i) / static_cast<double>(count)));
    return points;
}

TEST(SmithTraceMerging, PointsAPixelApartAreAllKeptInOrder)
{
    const SmithMap map(200, 200, 150, 50);
    const std::vector<TraceReflection> points = Circle(200, 0.5, 1);  // 2.4 pixels apart
    chart::TracePolylines polylines;
    chart::ReduceTrace(map, points, polylines);
    ASSERT_EQ(polylines.count(), 1u);
    ASSERT_EQ(polylines.points.size(), points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        const PixelPoint at = map.toPixel(Reflection(points[i]));
        EXPECT_NEAR(polylines.points[i].x, at.x, 1e-3);
        EXPECT_NEAR(polylines.points[i].y, at.y, 1e-3);
    }
}

TEST(SmithTraceMerging, DensePointsMergeAndEveryPointStaysWithinAPixelOfWhatIsKept)
{
    const SmithMap map(400, 400, 380, 50);
    std::vector<TraceReflection> points = Circle(100000, 0.7, 3);
    // A ripple finer than a pixel, as a measurement's noise.
    for (std::size_t i = 0; i < points.size(); ++i)
        points[i] *= static_cast<float>(1 + 5e-4 * std::sin(0.37 * static_cast<double>(i)));
    chart::TracePolylines polylines;
    chart::ReduceTrace(map, points, polylines);
    ASSERT_EQ(polylines.count(), 1u);
    // What is kept follows the pixels the trace crosses (about 5000), not
    // its points.
    EXPECT_LT(polylines.points.size(), 6 * 5100u);
    // Kept points in a grid of pixels: each original point has one in its
    // own pixel or a neighbouring one.
    std::set<std::pair<int, int>> kept;
    for (const chart::PointF p : polylines.points)
        kept.insert({static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(p.y))});
    std::size_t far = 0;
    for (const TraceReflection gamma : points) {
        const PixelPoint at = map.toPixel(Reflection(gamma));
        const int x = static_cast<int>(std::floor(at.x)), y = static_cast<int>(std::floor(at.y));
        bool near = false;
        for (int dx = -1; dx <= 1 && !near; ++dx)
            for (int dy = -1; dy <= 1 && !near; ++dy)
                near = kept.count({x + dx, y + dy}) > 0;
        far += !near;
    }
    EXPECT_EQ(far, 0u);
    // The first and the last point are kept exactly.
    EXPECT_NEAR(polylines.points.front().x, map.toPixel(Reflection(points.front())).x, 1e-3);
    EXPECT_NEAR(polylines.points.back().y, map.toPixel(Reflection(points.back())).y, 1e-3);
}

TEST(SmithTraceMerging, ATurningPointInsideAPixelIsKept)
{
    const SmithMap map(0, 0, 100, 50);  // a hundredth of Gamma a pixel
    std::vector<TraceReflection> points;
    for (int i = 0; i <= 40; ++i)
        points.push_back({0.1f + 0.0001f * static_cast<float>(i), -0.00002f * static_cast<float>(i)});  // out to the tip
    for (int i = 1; i <= 40; ++i)
        points.push_back({0.104f - 0.0001f * static_cast<float>(i), -0.0008f - 0.00002f * static_cast<float>(i)});  // and back
    chart::TracePolylines polylines;
    chart::ReduceTrace(map, points, polylines);
    ASSERT_LE(polylines.points.size(), 6u);
    float farthest = 0;
    for (const chart::PointF p : polylines.points)
        farthest = std::max(farthest, p.x);
    EXPECT_NEAR(farthest, 10.4f, 1e-3);
}

TEST(SmithTraceMerging, APointWithoutAPlaceBreaksTheLine)
{
    const SmithMap map(200, 200, 150, 50);
    constexpr float kNoNumber = std::numeric_limits<float>::quiet_NaN();
    const std::vector<TraceReflection> points = {{0.1f, 0}, {0.2f, 0.1f}, {kNoNumber, 0}, {0.3f, 0.3f}, {0.5f, 0.2f}, {0.6f, kNoNumber}};
    chart::TracePolylines polylines;
    chart::ReduceTrace(map, points, polylines);
    ASSERT_EQ(polylines.count(), 2u);
    EXPECT_EQ(polylines.polyline(0).size(), 2u);
    EXPECT_EQ(polylines.polyline(1).size(), 2u);
    EXPECT_EQ(*chart::NearestTracePoint(map, points, map.toPixel({0.31, 0.29})), 3u);
}

TEST(SmithTraceMerging, ImpedancesBecomeReflectionsAtTheReferenceImpedance)
{
    const std::vector<double> R = {50, 0, 100, kInfinity, 25, kNaN, -50};
    const std::vector<double> X = {0, 0, 0, 0, 25, 0, 0};
    chart::SmithTrace trace("t", R, X, 0);
    trace.useReferenceImpedance(50);
    const SmithMap map(0, 0, 1, 50);
    const std::span<const TraceReflection> gamma = trace.reflections();
    ASSERT_EQ(gamma.size(), R.size());
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_LT(std::abs(Reflection(gamma[i]) - map.reflectionOf({R[i], X[i]})), 1e-7) << i;
    EXPECT_TRUE(std::isnan(gamma[5].real()));
    EXPECT_FALSE(std::isfinite(std::abs(gamma[6])));  // -Z0 has no place
    trace.useReferenceImpedance(100);
    EXPECT_NEAR(trace.reflections()[2].real(), 0, 1e-7);
}

// --- the members ---------------------------------------------------------------

class SmithTraceFixture : public SmithFixture {
protected:
    void SetUp() override
    {
        SmithFixture::SetUp();
        data = chart.as<SmithChartData>(tarvic::IID_SmithChartData);
        ASSERT_TRUE(data);
    }
    std::int16_t Traces()
    {
        std::int16_t count = -1;
        EXPECT_OK(data->get_TracesCount(&count));
        return count;
    }
    std::int16_t Markers(const Variant& trace)
    {
        std::int16_t count = -1;
        EXPECT_OK(data->get_MarkersCount(trace, &count));
        return count;
    }
    std::optional<ErrorKind> InvokeData(automation::DISPID id, std::vector<Variant> args)
    {
        automation::DispParams params{std::move(args)};
        Variant result;
        automation::ExcepInfo excepInfo;
        std::uint32_t argError = 0;
        const HRESULT hr = chart->Invoke(id, automation::kNullGuid, 0, automation::DISPATCH_METHOD, params, &result,
                                         &excepInfo, &argError);
        try {
            automation::throwIfInvokeFailed(hr, excepInfo, argError);
        } catch (const runtime::RuntimeError& failure) {
            return failure.kind();
        }
        return std::nullopt;
    }
    ComPtr<SmithChartData> data;
};

TEST_F(SmithTraceFixture, TracesFollowTheRulesOfTheirMembers)
{
    Size(200, 200);
    const std::vector<double> R = {50, 60, 70}, X = {0, 10, 20}, shorter = {1, 2};
    EXPECT_OK(data->AddTrace("S11", R, X, 0xFF));
    EXPECT_FAILS_WITH(data->AddTrace("s11", R, X, 0), ErrorKind::DuplicateKey);
    EXPECT_FAILS_WITH(data->AddTrace("b", R, shorter, 0), ErrorKind::InvalidArgument);
    EXPECT_OK(data->AddTrace("", {}, {}, 0));  // empty, by position only
    EXPECT_EQ(Traces(), 2);

    // Markers by index on a trace, by key or position.
    EXPECT_OK(data->AddMarker(Variant("s11"), "m1", 2, 0, "f1"));
    EXPECT_OK(data->AddMarker(Variant(std::int16_t{1}), "m2", 0, 0, ""));
    EXPECT_FAILS_WITH(data->AddMarker(Variant("S11"), "m3", 3, 0, ""), ErrorKind::OutOfRange);
    EXPECT_FAILS_WITH(data->AddMarker(Variant("S11"), "m3", -1, 0, ""), ErrorKind::OutOfRange);
    EXPECT_FAILS_WITH(data->AddMarker(Variant("S11"), "M1", 1, 0, ""), ErrorKind::DuplicateKey);
    EXPECT_FAILS_WITH(data->AddMarker(Variant("none"), "m3", 0, 0, ""), ErrorKind::NoSuchElement);
    EXPECT_EQ(Markers(Variant("S11")), 2);
    EXPECT_OK(data->DeleteMarker(Variant("S11"), Variant("m2")));
    EXPECT_EQ(Markers(Variant("S11")), 1);

    // New data keep the markers; a shorter sweep leaves a marker undrawn.
    EXPECT_OK(data->SetTraceData(Variant("S11"), shorter, shorter));
    EXPECT_FAILS_WITH(data->SetTraceData(Variant("S11"), R, shorter), ErrorKind::InvalidArgument);
    EXPECT_EQ(Markers(Variant("S11")), 1);
    EXPECT_OK(chart->DrawChart());

    // _SmithChart's Clear leaves the traces; ClearTraces takes them.
    EXPECT_OK(chart->Clear());
    EXPECT_EQ(Traces(), 2);
    EXPECT_OK(data->DeleteTrace(Variant(std::int16_t{2})));
    EXPECT_FAILS_WITH(data->DeleteTrace(Variant(std::int16_t{2})), ErrorKind::PositionOutOfRange);
    EXPECT_OK(data->ClearTraces());
    EXPECT_EQ(Traces(), 0);
}

TEST_F(SmithTraceFixture, ThroughInvokeTheArraysComeAsTheyMayBeGiven)
{
    Size(200, 200);
    const Variant R(automation::Array(std::vector<double>{50, 60}, 1));
    const Variant X(automation::Array(std::vector<Variant>{Variant(std::int16_t{0}), Variant("5")}));
    EXPECT_EQ(InvokeData(data_id::AddTrace, {Variant("t"), R, X, Variant(0)}), std::nullopt);
    // By reference, as an array of Variants from a script.
    Variant byRef = R;
    EXPECT_EQ(InvokeData(data_id::SetTraceData, {Variant("t"), Variant::byRef(byRef), X}), std::nullopt);
    // An element that is no number names its index.
    const Variant bad(automation::Array(std::vector<Variant>{Variant(1.0), Variant("x")}));
    EXPECT_EQ(InvokeData(data_id::SetTraceData, {Variant("t"), R, bad}), ErrorKind::TypeMismatch);
    EXPECT_EQ(InvokeData(data_id::AddTrace, {Variant("u"), R, Variant(1.0), Variant(0)}), ErrorKind::TypeMismatch);
    EXPECT_EQ(InvokeData(data_id::AddMarker, {Variant("t"), Variant("m"), Variant(1), Variant(0)}), std::nullopt);
    EXPECT_EQ(automation::getProperty(chart.get(), data_id::MarkersCount, {Variant("t")}),
              Variant(std::int16_t{1}));
    EXPECT_EQ(Traces(), 1);
}

// --- pictures --------------------------------------------------------------------

TEST_F(SmithTraceFixture, TracePointsAreWhereTheMapPutsThem)
{
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    Size(400, 400);
    const std::vector<double> R = {50, 100, 25, 10, 150, 40};
    const std::vector<double> X = {0, 0, 25, -30, 100, -80};
    ASSERT_OK(data->AddTrace("t", R, X, runtime::rgb(0, 0, 255)));
    for (std::int32_t i = 0; i < 6; i += 2)
        ASSERT_OK(data->AddMarker(Variant("t"), "m" + std::to_string(i), i, runtime::rgb(255, 0, 0), ""));
    const QImage picture = Picture();
    const SmithMap& map = impl().Map();
    for (std::size_t i = 0; i < R.size(); ++i) {
        const PixelPoint at = map.pixelOf({R[i], X[i]});
        if (i % 2 == 0) {
            EXPECT_EQ(PixelAt(picture, at.x, at.y), QColor(255, 0, 0)) << "marker on point " << i;
            continue;
        }
        // A corner of the line: its ink within the pixel's neighbours.
        bool inked = false;
        for (double dx = -1; dx <= 1; ++dx)
            for (double dy = -1; dy <= 1; ++dy) {
                const QColor colour = PixelAt(picture, at.x + dx, at.y + dy);
                inked = inked || colour.blue() - colour.red() > 100;
            }
        EXPECT_TRUE(inked) << "point " << i;
    }
    // Halfway along the segment from the 2nd to the 3rd point the line
    // passes; well off it, nothing does.
    const PixelPoint a = map.pixelOf({100, 0}), b = map.pixelOf({25, 25});
    const PixelPoint middle{(a.x + b.x) / 2, (a.y + b.y) / 2};
    bool passes = false;
    for (double d = -1; d <= 1; d += 1)
        passes = passes || PixelAt(picture, middle.x + d, middle.y).blue() - PixelAt(picture, middle.x + d, middle.y).red() > 100;
    EXPECT_TRUE(passes);
    EXPECT_TRUE(IsBackground(PixelAt(picture, middle.x, middle.y - 25)));
}

TEST_F(SmithTraceFixture, TracesFollowZ0AndAreNotSaved)
{
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    Size(400, 400);
    automation::PropertyBag before;
    ASSERT_OK(host->Save(before));
    ASSERT_OK(data->AddTrace("t", std::vector<double>{50, 100}, std::vector<double>{0, 0}, 0));
    ASSERT_OK(data->AddMarker(Variant("t"), "m", 0, runtime::rgb(255, 0, 0), ""));
    const SmithMap& map = impl().Map();
    EXPECT_EQ(PixelAt(Picture(), map.centreX(), map.centreY()), QColor(255, 0, 0));
    // At Z0 = 25 the same 50 ohms stand a third of the radius right.
    ASSERT_OK(chart->put_Z0(25));
    EXPECT_EQ(PixelAt(Picture(), map.centreX() + map.radius() / 3, map.centreY()), QColor(255, 0, 0));
    ASSERT_OK(chart->put_Z0(50));
    automation::PropertyBag after;
    ASSERT_OK(host->Save(after));
    EXPECT_EQ(after.toText(), before.toText());
}

// The merged drawing against every segment drawn by QPainter on the same
// map: the same pixels are covered. (Every segment drawn lays its
// antialiased edges over those of its neighbours, so that line is darker
// at its edges than one stroke; where it has ink the merged one has too.)
TEST_F(SmithTraceFixture, AMillionPointsLookLikeEverySegmentDrawn)
{
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    ASSERT_OK(chart->put_AutoDraw(runtime::VFalse));
    Size(400, 400);
    const std::size_t count = 1000000;
    std::vector<double> R(count), X(count);
    const SmithMap probe(0, 0, 1, 50);
    for (std::size_t i = 0; i < count; ++i) {
        const double t = static_cast<double>(i) / static_cast<double>(count);
        const Reflection gamma = std::polar(0.8 - 0.5 * t, -2 * M_PI * 4 * t) * (1 + 3e-4 * std::sin(0.7 * static_cast<double>(i)));
        const Impedance z = probe.impedanceOf(gamma);
        R[i] = z.R;
        X[i] = z.X;
    }
    ASSERT_OK(data->AddTrace("t", R, X, runtime::rgb(0, 0, 0)));
    ASSERT_OK(chart->DrawChart());
    const QImage merged = Picture();

    const SmithMap& map = impl().Map();
    QImage plain(400, 400, QImage::Format_RGB32);
    plain.fill(Qt::white);
    {
        QPainter painter(&plain);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.drawEllipse(QPointF(map.centreX(), map.centreY()), map.radius(), map.radius());
        painter.drawLine(QPointF(map.centreX() - map.radius(), map.centreY()),
                         QPointF(map.centreX() + map.radius(), map.centreY()));
        QPolygonF polyline;
        polyline.reserve(static_cast<qsizetype>(count));
        for (std::size_t i = 0; i < count; ++i) {
            const PixelPoint at = map.pixelOf({R[i], X[i]});
            polyline.append(QPointF(at.x, at.y));
        }
        painter.drawPolyline(polyline);
    }
    std::size_t inked = 0, lost = 0, added = 0;
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x) {
            const int a = qGray(plain.pixel(x, y)), b = qGray(merged.pixel(x, y));
            inked += a < 128;
            lost += a < 100 && b > 250;
            added += b < 100 && a > 250;
        }
    EXPECT_GT(inked, 2000u);
    EXPECT_EQ(lost, 0u);
    EXPECT_EQ(added, 0u);
}

// --- the click -----------------------------------------------------------------

class EventRecorder final : public SinkStub {
public:
    HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID, std::uint16_t,
                   automation::DispParams& params, Variant*, automation::ExcepInfo*, std::uint32_t*) override
    {
        events.push_back({member, params.args});
        return automation::S_OK;
    }
    std::vector<std::pair<automation::DISPID, std::vector<Variant>>> events;
};

void ClickOn(QWidget* widget, PixelPoint at)
{
    const QPointF position(std::floor(at.x), std::floor(at.y));
    QMouseEvent press(QEvent::MouseButtonPress, position, position, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, position, position, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST_F(SmithTraceFixture, AClickAlsoNamesTheNearestTracePoint)
{
    Size(400, 400);
    EventRecorder recorder;
    const auto source = chart.as<automation::IEventSource>(automation::IID_IEventSource);
    std::uint32_t cookie = 0;
    ASSERT_OK(source->Advise(&recorder, &cookie));

    // Without a trace, Click alone, as before.
    ClickOn(impl().Widget(), impl().Map().pixelOf({50, 0}));
    ASSERT_EQ(recorder.events.size(), 1u);
    EXPECT_EQ(recorder.events[0].first, tarvic::smith_events_dispid::Click);

    ASSERT_OK(data->AddTrace("near", std::vector<double>{10, 20, 30, 40}, std::vector<double>{0, 10, 20, 30}, 0));
    ASSERT_OK(data->AddTrace("Far", std::vector<double>{200, 300}, std::vector<double>{-100, 0}, 0));
    recorder.events.clear();
    const PixelPoint third = impl().Map().pixelOf({30, 20});
    ClickOn(impl().Widget(), {third.x + 2, third.y - 1});
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[0].first, tarvic::smith_events_dispid::Click);
    EXPECT_EQ(recorder.events[1].first, tarvic::smith_events_dispid::TraceClick);
    const std::vector<Variant>& args = recorder.events[1].second;
    ASSERT_EQ(args.size(), 4u);
    EXPECT_EQ(args[0], recorder.events[0].second[0]);
    EXPECT_EQ(args[1], recorder.events[0].second[1]);
    EXPECT_EQ(args[2], Variant("near"));
    EXPECT_EQ(args[3], Variant(std::int32_t{2}));

    recorder.events.clear();
    ClickOn(impl().Widget(), impl().Map().pixelOf({290, 5}));
    ASSERT_EQ(recorder.events.size(), 2u);
    EXPECT_EQ(recorder.events[1].second[2], Variant("Far"));
    EXPECT_EQ(recorder.events[1].second[3], Variant(std::int32_t{1}));
    ASSERT_OK(source->Unadvise(cookie));
}

} // namespace
} // namespace chart_test

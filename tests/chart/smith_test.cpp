// The Smith chart: its map and the inverse that clicks use, the grid's
// geometry, the member rules through the dual interface and through
// Invoke, the pictures it draws, clicks, and its persisted settings.

#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include "automation/dispatch.h"
#include "automation/property_bag.h"
#include "chart/smith/smith_control.h"
#include "chart/smith/smith_description.h"
#include "fixture.h"
#include "smith_fixture.h"

namespace chart_test {
namespace {

using chart::Impedance;
using chart::PixelPoint;
using chart::Reflection;
using chart::SmithMap;
using tarvic::SmithChartDual;
namespace id = tarvic::smith_dispid;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// --- the map ---------------------------------------------------------------------

TEST(SmithMap, KnownImpedancesLandOnTheirPlaces)
{
    // Gamma = 0 at (200, 200), the rim 150 pixels from it.
    const SmithMap map(200, 200, 150, 50);
    struct Case {
        const char* what;
        Impedance z;
        double x, y;
    };
    const Case cases[] = {
        {"matched load at the centre", {50, 0}, 200, 200},
        {"short circuit at the left rim", {0, 0}, 50, 200},
        {"2 Z0 a third of the radius right of the centre", {100, 0}, 250, 200},
        {"1 + j on the r = 1 circle, upper half", {50, 50}, 230, 140},
        {"pure reactance +j Z0 at the top of the rim", {0, 50}, 200, 50},
        {"open circuit at the right rim", {kInfinity, 0}, 350, 200},
        {"infinite reactance is the open circuit too", {10, -kInfinity}, 350, 200},
    };
    for (const Case& c : cases) {
        const PixelPoint at = map.pixelOf(c.z);
        EXPECT_NEAR(at.x, c.x, 1e-9) << c.what;
        EXPECT_NEAR(at.y, c.y, 1e-9) << c.what;
    }
}

TEST(SmithMap, PickingInvertsPlacing)
{
    const SmithMap map(183.5, 211, 157.25, 75);
    for (const Impedance z : {Impedance{75, 0}, Impedance{0.01, -3}, Impedance{12, 40}, Impedance{300, -900},
                              Impedance{4000, 2}, Impedance{0, 20}}) {
        const Impedance back = map.impedanceAt(map.pixelOf(z));
        EXPECT_NEAR(back.R, z.R, 1e-9 * (1 + std::abs(z.R) + std::abs(z.X))) << z.R << " " << z.X;
        EXPECT_NEAR(back.X, z.X, 1e-9 * (1 + std::abs(z.R) + std::abs(z.X))) << z.R << " " << z.X;
    }
    for (double x = 40; x < 330; x += 37)
        for (double y = 70; y < 360; y += 41) {
            if (std::abs(map.toReflection({x, y})) >= 0.999)
                continue;
            const PixelPoint back = map.pixelOf(map.impedanceAt({x, y}));
            EXPECT_NEAR(back.x, x, 1e-9);
            EXPECT_NEAR(back.y, y, 1e-9);
        }
}

TEST(SmithMap, TheChartIsRoundAndCentredInAnyPicture)
{
    struct Case {
        int width, height;
    };
    for (const Case c : {Case{400, 400}, Case{600, 300}, Case{300, 601}, Case{51, 51}}) {
        const SmithMap map = SmithMap::forPicture(c.width, c.height, 20, 50);
        EXPECT_EQ(map.centreX(), c.width / 2.0);
        EXPECT_EQ(map.centreY(), c.height / 2.0);
        EXPECT_EQ(map.radius(), std::min(c.width, c.height) / 2.0 - 20);
    }
    EXPECT_TRUE(SmithMap::forPicture(40, 400, 20, 50).isEmpty());
}

// --- geometry on a recording canvas ------------------------------------------------

chart::PointF EndOf(const RecordedArc& arc, double degrees)
{
    const double radians = degrees * M_PI / 180;
    return {static_cast<float>(arc.centre.x + arc.radius * std::cos(radians)),
            static_cast<float>(arc.centre.y - arc.radius * std::sin(radians))};
}

double DistanceFromCentre(const SmithMap& map, chart::PointF p)
{
    return std::hypot(p.x - map.centreX(), p.y - map.centreY());
}

TEST(SmithDrawing, GridCirclesTouchTheOpenCircuitAndArcsRunFromItToTheRim)
{
    RecordingCanvas canvas;
    const chart::SmithSettings settings{runtime::VTrue, runtime::VFalse, 0xFFFFFF};
    const chart::SmithLayout layout = chart::LayOutSmithChart(400, 400, 50, canvas);
    ASSERT_TRUE(layout.valueTexts);
    const SmithMap& map = layout.map;
    chart::DrawSmithChart(canvas, layout, {settings, {}, {}, {}});

    // Five resistance circles, then the rim.
    ASSERT_EQ(canvas.circles.size(), 6u);
    const PixelPoint open = map.toPixel({1, 0});
    for (std::size_t i = 0; i < 5; ++i) {
        const double r = chart::kSmithGridValues[i];
        EXPECT_NEAR(canvas.circles[i].centre.x + canvas.circles[i].radius, open.x, 1e-3) << r;
        EXPECT_NEAR(canvas.circles[i].centre.x - canvas.circles[i].radius, map.pixelOf({r * 50, 0}).x, 1e-3) << r;
    }
    EXPECT_NEAR(canvas.circles[5].radius, map.radius(), 1e-3);

    // Ten reactance arcs, +x then -x: each starts at the open circuit, ends
    // on the rim where z = jx, and stays inside the chart on its way.
    ASSERT_EQ(canvas.arcs.size(), 10u);
    for (std::size_t i = 0; i < 10; ++i) {
        const RecordedArc& arc = canvas.arcs[i];
        const double x = (i % 2 == 0 ? 1 : -1) * chart::kSmithGridValues[i / 2];
        const chart::PointF start = EndOf(arc, arc.start);
        const chart::PointF end = EndOf(arc, arc.start + arc.span);
        const chart::PointF middle = EndOf(arc, arc.start + arc.span / 2);
        const PixelPoint rim = map.pixelOf({0, x * 50});
        EXPECT_NEAR(start.x, open.x, 0.01) << x;
        EXPECT_NEAR(start.y, open.y, 0.01) << x;
        EXPECT_NEAR(end.x, rim.x, 0.01) << x;
        EXPECT_NEAR(end.y, rim.y, 0.01) << x;
        EXPECT_LT(DistanceFromCentre(map, middle), map.radius()) << x;
        EXPECT_EQ(middle.y < map.centreY(), x > 0) << x;
    }
    // The values at the rim and on the axis, in the user's separator.
    EXPECT_EQ(canvas.texts.size(), 16u);
}

TEST(SmithDrawing, TheAdmittanceGridIsTheImpedanceGridTurnedHalfRound)
{
    RecordingCanvas canvas;
    const chart::SmithSettings settings{runtime::VFalse, runtime::VTrue, 0xFFFFFF};
    const chart::SmithLayout layout = chart::LayOutSmithChart(300, 300, 50, canvas);
    chart::DrawSmithChart(canvas, layout, {settings, {}, {}, {}});
    ASSERT_EQ(canvas.circles.size(), 6u);
    const PixelPoint shortCircuit = layout.map.toPixel({-1, 0});
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(canvas.circles[i].centre.x - canvas.circles[i].radius, shortCircuit.x, 1e-3);
    EXPECT_EQ(canvas.arcs.size(), 10u);
    // Its values, like the impedance grid's, in a colour of its own.
    EXPECT_EQ(canvas.texts.size(), 16u);
    for (const runtime::Colour colour : canvas.textColours)
        EXPECT_EQ(colour, canvas.textColours.front());
    EXPECT_NE(canvas.textColours.front(), runtime::rgb(0, 0, 0));
}

TEST(SmithDrawing, CaptionsOfPointsCloseTogetherDoNotCoverEachOther)
{
    RecordingCanvas canvas;
    const chart::SmithSettings settings{runtime::VFalse, runtime::VFalse, 0xFFFFFF};
    const chart::SmithLayout layout = chart::LayOutSmithChart(400, 400, 50, canvas);
    const chart::SmithPoint points[] = {
        {{100, 0}, 0, "Zн"}, {{101, 1}, 0, "Zвх"}, {{99, -1}, 0, "Z3"}, {{100, 2}, 0, "Z4"}, {{20, 0}, 0, "Z5"}};
    chart::DrawSmithChart(canvas, layout, {settings, points, {}, {}});
    ASSERT_EQ(canvas.texts.size(), 5u);
    ASSERT_EQ(canvas.textPlaces.size(), 5u);
    for (std::size_t i = 0; i < 4; ++i)
        for (std::size_t j = i + 1; j < 4; ++j) {
            const chart::PointF a = canvas.textPlaces[i], b = canvas.textPlaces[j];
            const float widthA = canvas.textWidth(canvas.texts[i]), widthB = canvas.textWidth(canvas.texts[j]);
            const bool apart = a.x + widthA <= b.x || b.x + widthB <= a.x || std::abs(a.y - b.y) >= 13;
            EXPECT_TRUE(apart) << canvas.texts[i] << " and " << canvas.texts[j];
        }
    // A point standing alone has its caption above and right of its dot.
    const PixelPoint lone = layout.map.pixelOf({20, 0});
    EXPECT_GT(canvas.textPlaces[4].x, lone.x);
    EXPECT_LT(canvas.textPlaces[4].y + 13, lone.y);
}

TEST(SmithDrawing, ArcsFollowTheLineTowardsTheGenerator)
{
    const double kHalfPower = std::pow(10.0, -0.3);
    const SmithMap map(200, 200, 150, 50);
    struct Case {
        const char* what;
        chart::SmithArc arc;
        Impedance input;  // Z at the generator end
    };
    const Case cases[] = {
        {"a quarter wave inverts about Z0", {{100, 0}, 0.25, 0, 0}, {25, 0}},
        {"a half wave repeats the load", {{30, 40}, 0.5, 0, 0}, {30, 40}},
        {"an eighth wave turns a short into +j Z0", {{0, 0}, 0.125, 0, 0}, {0, 50}},
        // |Gamma| 1/3 falls by 10^(-2 * 3 dB / 20) on the way there and back.
        {"3 dB of loss over a half wave", {{100, 0}, 0.5, 3, 0}, {50 * (3 + kHalfPower) / (3 - kHalfPower), 0}},
    };
    for (const Case& c : cases) {
        const Impedance end = map.impedanceOf(chart::ArcEnd(map, c.arc));
        EXPECT_NEAR(end.R, c.input.R, 1e-3) << c.what;
        EXPECT_NEAR(end.X, c.input.X, 1e-3) << c.what;
        const std::vector<Reflection> path = chart::ArcPath(map, c.arc);
        ASSERT_GE(path.size(), 2u) << c.what;
        EXPECT_NEAR(std::abs(path.front() - map.reflectionOf(c.arc.z)), 0, 1e-12) << c.what;
        EXPECT_NEAR(std::abs(path.back() - chart::ArcEnd(map, c.arc)), 0, 1e-9) << c.what;
        // Towards the generator Gamma turns clockwise and never grows.
        for (std::size_t i = 1; i < path.size(); ++i) {
            EXPECT_LE(std::abs(path[i]), std::abs(path[i - 1]) + 1e-12) << c.what;
            EXPECT_LE(std::arg(path[i] / path[i - 1]), 1e-12) << c.what;
        }
    }
}

TEST(SmithDrawing, LongLinesStayCheapToDraw)
{
    const SmithMap map(200, 200, 150, 50);
    // A lossless line repeats after half a wavelength: one turn is drawn.
    EXPECT_LE(chart::ArcPath(map, {{100, 0}, 1e6, 0, 0}).size(), 200u);
    // A lossy one is followed until it reaches the centre.
    EXPECT_LE(chart::ArcPath(map, {{100, 0}, 1e6, 1e5, 0}).size(), 20002u);
    EXPECT_LE(chart::ArcPath(map, {{100, 0}, 1e9, 1e-6, 0}).size(), 20002u);
}

// --- the control ---------------------------------------------------------------

TEST_F(SmithFixture, InitNewGivesTheDocumentedSettings)
{
    EXPECT_EQ(Read(&SmithChartDual::get_Z0), 50);
    EXPECT_EQ(Read(&SmithChartDual::get_GridVisible), runtime::VTrue);
    EXPECT_EQ(Read(&SmithChartDual::get_AdmittanceGrid), runtime::VFalse);
    EXPECT_EQ(Read(&SmithChartDual::get_AutoDraw), runtime::VTrue);
    EXPECT_EQ(Read(&SmithChartDual::get_BackColor), 0xFFFFFF);
    EXPECT_EQ(Read(&SmithChartDual::get_PointsCount), 0);
    EXPECT_EQ(Read(&SmithChartDual::get_CirclesCount), 0);
    EXPECT_EQ(Read(&SmithChartDual::get_ArcsCount), 0);
}

TEST_F(SmithFixture, EveryGetReturnsItsDeclaredTypeAndTheSwitchesAreBooleans)
{
    Size(100, 100);
    for (const auto& member : chart::SmithChartDualDescription().members) {
        if (member.kind != automation::MemberKind::PropertyGet)
            continue;
        automation::DispParams params;
        Variant result;
        automation::ExcepInfo excepInfo;
        std::uint32_t argError = 0;
        ASSERT_EQ(chart->Invoke(member.dispid, automation::kNullGuid, 0, automation::DISPATCH_PROPERTYGET, params,
                                &result, &excepInfo, &argError),
                  automation::S_OK)
            << member.name;
        EXPECT_EQ(result.type(), member.result) << member.name;
    }
    for (const automation::DISPID dispid : {id::GridVisible, id::AdmittanceGrid, id::AutoDraw}) {
        automation::putProperty(chart.get(), dispid, Variant(std::int16_t{0}));
        EXPECT_EQ(automation::getProperty(chart.get(), dispid), Variant::boolean(false)) << dispid;
        automation::putProperty(chart.get(), dispid, Variant::boolean(true));
        EXPECT_EQ(automation::getProperty(chart.get(), dispid), Variant::boolean(true)) << dispid;
    }
}

// One rule, reached through the function table and by DISPID: both roads
// must end in the same error and the same state.
struct MemberRule {
    const char* what;
    std::function<HRESULT(SmithChartDual&)> dual;
    automation::DISPID dispid;
    std::uint16_t flags;
    std::vector<Variant> args;
    std::optional<ErrorKind> error;
    double z0;
    int points, circles, arcs;
};

// CTest names each case after what it prints; the description reads better
// than the bytes.
void PrintTo(const MemberRule& rule, std::ostream* out)
{
    *out << rule.what;
}

struct ChartState {
    double z0;
    int points, circles, arcs;
    bool operator==(const ChartState&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ChartState& s)
{
    return out << "Z0 " << s.z0 << ", " << s.points << " points, " << s.circles << " circles, " << s.arcs << " arcs";
}

constexpr std::uint16_t kMethod = automation::DISPATCH_METHOD;
constexpr std::uint16_t kPut = automation::DISPATCH_PROPERTYPUT;

const std::vector<MemberRule>& MemberRules()
{
    using I = SmithChartDual;
    static const std::vector<MemberRule> rules = {
        {"Z0 takes a positive value", [](I& c) { return c.put_Z0(75); }, id::Z0, kPut, {Variant(75.0)},
         std::nullopt, 75, 1, 1, 1},
        {"Z0 refuses 0", [](I& c) { return c.put_Z0(0); }, id::Z0, kPut, {Variant(0.0)}, ErrorKind::InvalidArgument,
         50, 1, 1, 1},
        {"Z0 refuses a negative value", [](I& c) { return c.put_Z0(-50); }, id::Z0, kPut, {Variant(-50.0)},
         ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"Z0 refuses infinity", [](I& c) { return c.put_Z0(kInfinity); }, id::Z0, kPut, {Variant(kInfinity)},
         ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"a point with a caption", [](I& c) { return c.AddPoint("Q", 100, -20, 255, "Zн"); }, id::AddPoint, kMethod,
         {Variant("Q"), Variant(100.0), Variant(-20.0), Variant(255), Variant("Zн")}, std::nullopt, 50, 2, 1, 1},
        {"a point without key or caption", [](I& c) { return c.AddPoint("", 0, 0, 0, ""); }, id::AddPoint, kMethod,
         {Variant(""), Variant(0.0), Variant(0.0), Variant(0)}, std::nullopt, 50, 2, 1, 1},
        {"an open circuit is a point", [](I& c) { return c.AddPoint("", kInfinity, 0, 0, ""); }, id::AddPoint,
         kMethod, {Variant(""), Variant(kInfinity), Variant(0.0), Variant(0)}, std::nullopt, 50, 2, 1, 1},
        {"a negative resistance lies outside the chart", [](I& c) { return c.AddPoint("Q", -1, 0, 0, ""); },
         id::AddPoint, kMethod, {Variant("Q"), Variant(-1.0), Variant(0.0), Variant(0)}, ErrorKind::InvalidArgument,
         50, 1, 1, 1},
        {"a reactance that is no number", [](I& c) { return c.AddPoint("Q", 1, kNaN, 0, ""); }, id::AddPoint,
         kMethod, {Variant("Q"), Variant(1.0), Variant(kNaN), Variant(0)}, ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"point keys ignore letter case", [](I& c) { return c.AddPoint("p", 1, 1, 0, ""); }, id::AddPoint, kMethod,
         {Variant("p"), Variant(1.0), Variant(1.0), Variant(0)}, ErrorKind::DuplicateKey, 50, 1, 1, 1},
        {"delete a point by key", [](I& c) { return c.DeletePoint(Variant("p")); }, id::DeletePoint, kMethod,
         {Variant("p")}, std::nullopt, 50, 0, 1, 1},
        {"delete a point past the end", [](I& c) { return c.DeletePoint(Variant(std::int16_t{2})); },
         id::DeletePoint, kMethod, {Variant(std::int16_t{2})}, ErrorKind::PositionOutOfRange, 50, 1, 1, 1},
        {"a circle", [](I& c) { return c.AddCircle("", 1, 0); }, id::AddCircle, kMethod,
         {Variant(""), Variant(1.0), Variant(0)}, std::nullopt, 50, 1, 2, 1},
        {"a circle beyond the rim", [](I& c) { return c.AddCircle("", 1.01, 0); }, id::AddCircle, kMethod,
         {Variant(""), Variant(1.01), Variant(0)}, ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"a circle of negative size", [](I& c) { return c.AddCircle("", -0.1, 0); }, id::AddCircle, kMethod,
         {Variant(""), Variant(-0.1), Variant(0)}, ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"delete a circle by position", [](I& c) { return c.DeleteCircle(Variant(std::int16_t{1})); },
         id::DeleteCircle, kMethod, {Variant(std::int16_t{1})}, std::nullopt, 50, 1, 0, 1},
        {"delete an unknown circle", [](I& c) { return c.DeleteCircle(Variant("nope")); }, id::DeleteCircle,
         kMethod, {Variant("nope")}, ErrorKind::NoSuchElement, 50, 1, 1, 1},
        {"an arc", [](I& c) { return c.AddArc("B", 20, 30, 0.3, 0.5, 0); }, id::AddArc, kMethod,
         {Variant("B"), Variant(20.0), Variant(30.0), Variant(0.3), Variant(0.5), Variant(0)}, std::nullopt, 50, 1,
         1, 2},
        {"an arc of negative length", [](I& c) { return c.AddArc("B", 20, 30, -0.3, 0, 0); }, id::AddArc, kMethod,
         {Variant("B"), Variant(20.0), Variant(30.0), Variant(-0.3), Variant(0.0), Variant(0)},
         ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"an arc with gain", [](I& c) { return c.AddArc("B", 20, 30, 0.3, -1, 0); }, id::AddArc, kMethod,
         {Variant("B"), Variant(20.0), Variant(30.0), Variant(0.3), Variant(-1.0), Variant(0)},
         ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"an arc from outside the chart", [](I& c) { return c.AddArc("B", -20, 30, 0.3, 0, 0); }, id::AddArc,
         kMethod, {Variant("B"), Variant(-20.0), Variant(30.0), Variant(0.3), Variant(0.0), Variant(0)},
         ErrorKind::InvalidArgument, 50, 1, 1, 1},
        {"an arc under a key in use", [](I& c) { return c.AddArc("A", 20, 30, 0.3, 0, 0); }, id::AddArc, kMethod,
         {Variant("A"), Variant(20.0), Variant(30.0), Variant(0.3), Variant(0.0), Variant(0)},
         ErrorKind::DuplicateKey, 50, 1, 1, 1},
        {"delete an arc by key", [](I& c) { return c.DeleteArc(Variant("a")); }, id::DeleteArc, kMethod,
         {Variant("a")}, std::nullopt, 50, 1, 1, 0},
        {"clear everything", [](I& c) { return c.Clear(); }, id::Clear, kMethod, {}, std::nullopt, 50, 0, 0, 0},
    };
    return rules;
}

class SmithMemberRules : public SmithFixture, public ::testing::WithParamInterface<MemberRule> {
protected:
    void SetUp() override
    {
        SmithFixture::SetUp();
        Size(200, 200);
        // Every rule starts from one point "P", one circle and one arc "A".
        ASSERT_OK(chart->AddPoint("P", 50, 0, 0, ""));
        ASSERT_OK(chart->AddCircle("", 0.5, 0));
        ASSERT_OK(chart->AddArc("A", 100, 0, 0.1, 0, 0));
    }
    ChartState State()
    {
        return {Read(&SmithChartDual::get_Z0), Read(&SmithChartDual::get_PointsCount),
                Read(&SmithChartDual::get_CirclesCount), Read(&SmithChartDual::get_ArcsCount)};
    }
};

TEST_P(SmithMemberRules, HoldThroughTheFunctionTable)
{
    const MemberRule& rule = GetParam();
    EXPECT_EQ(KindOf(rule.dual(*chart)), rule.error);
    EXPECT_EQ(State(), (ChartState{rule.z0, rule.points, rule.circles, rule.arcs}));
}

TEST_P(SmithMemberRules, HoldThroughInvoke)
{
    const MemberRule& rule = GetParam();
    automation::DispParams params{rule.args};
    Variant result;
    automation::ExcepInfo excepInfo;
    std::uint32_t argError = 0;
    const HRESULT hr =
        chart->Invoke(rule.dispid, automation::kNullGuid, 0, rule.flags, params, &result, &excepInfo, &argError);
    std::optional<ErrorKind> error;
    try {
        automation::throwIfInvokeFailed(hr, excepInfo, argError);
    } catch (const runtime::RuntimeError& failure) {
        error = failure.kind();
    }
    EXPECT_EQ(error, rule.error);
    EXPECT_EQ(State(), (ChartState{rule.z0, rule.points, rule.circles, rule.arcs}));
}

INSTANTIATE_TEST_SUITE_P(Smith, SmithMemberRules, ::testing::ValuesIn(MemberRules()),
                         [](const ::testing::TestParamInfo<MemberRule>& rule) {
                             std::string name;
                             for (const char* c = rule.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(SmithFixture, ChangesDrawOnlyWhileAutoDrawIsTrueAndPersistedOnesNotify)
{
    Size(120, 120);
    RecordingSite recorder;
    ASSERT_OK(host->SetClientSite(&recorder));
    struct Case {
        std::function<HRESULT()> call;
        std::vector<std::string> notified;
    };
    const std::vector<Case> cases = {
        {[&] { return chart->put_Z0(60); }, {"Z0"}},
        {[&] { return chart->put_GridVisible(runtime::VFalse); }, {"GridVisible"}},
        {[&] { return chart->put_AdmittanceGrid(runtime::VTrue); }, {"AdmittanceGrid"}},
        {[&] { return chart->put_BackColor(0xC0FFC0); }, {"BackColor"}},
        {[&] { return chart->AddPoint("", 10, 10, 0, ""); }, {}},
        {[&] { return chart->AddCircle("", 0.3, 0); }, {}},
        {[&] { return chart->AddArc("", 10, 10, 0.1, 0, 0); }, {}},
        {[&] { return chart->DeletePoint(Variant(std::int16_t{1})); }, {}},
        {[&] { return chart->Clear(); }, {}},
    };
    for (const runtime::VBool autoDraw : {runtime::VTrue, runtime::VFalse}) {
        ASSERT_OK(chart->put_AutoDraw(autoDraw));
        for (std::size_t i = 0; i < cases.size(); ++i) {
            recorder.changed.clear();
            const std::uint64_t draws = impl().DrawCount();
            EXPECT_OK(cases[i].call());
            EXPECT_EQ(impl().DrawCount() - draws, runtime::isTrue(autoDraw) ? 1u : 0u) << "case " << i;
            EXPECT_EQ(recorder.changed, cases[i].notified) << "case " << i;
        }
    }
    // AutoDraw itself only stores (and persists), even when it turns True.
    recorder.changed.clear();
    const std::uint64_t draws = impl().DrawCount();
    ASSERT_OK(chart->put_AutoDraw(runtime::VTrue));
    EXPECT_EQ(impl().DrawCount(), draws);
    EXPECT_EQ(recorder.changed, std::vector<std::string>{"AutoDraw"});
    ASSERT_OK(host->Close());
    EXPECT_EQ(recorder.refs, 0u);
}

// --- pictures ------------------------------------------------------------------

TEST_F(SmithFixture, ImpedancesAppearWhereTheChartPutsThem)
{
    Size(400, 400);
    const SmithMap& map = impl().Map();
    ASSERT_EQ(map.centreX(), 200);
    ASSERT_EQ(map.centreY(), 200);
    const double r = map.radius();
    ASSERT_GT(r, 150);

    // The grid alone: the rim, and the r = 1 circle through 50 + j50.
    const QImage grid = Picture();
    EXPECT_TRUE(IsBackground(PixelAt(grid, 200 + 0.6 * r, 200 - 0.6 * r)));
    EXPECT_FALSE(IsBackground(PixelAt(grid, 200 - r, 200 - 0.5)));
    EXPECT_FALSE(IsBackground(PixelAt(grid, 200 + 0.2 * r, 200 - 0.4 * r)));

    struct Case {
        const char* what;
        double R, X;
        runtime::Colour colour;
        double x, y;
    };
    const Case cases[] = {
        {"50 + j0 at the centre", 50, 0, runtime::rgb(255, 0, 0), 200, 200},
        {"0 + j0 at the left rim", 0, 0, runtime::rgb(0, 160, 0), 200 - r, 200},
        {"100 + j0 a third of the radius right of the centre", 100, 0, runtime::rgb(0, 0, 255), 200 + r / 3, 200},
        {"50 + j50 on the r = 1 circle in the upper half", 50, 50, runtime::rgb(255, 0, 255), 200 + 0.2 * r,
         200 - 0.4 * r},
        {"an open circuit at the right rim", kInfinity, 0, runtime::rgb(0, 200, 200), 200 + r, 200},
    };
    for (const Case& c : cases)
        ASSERT_OK(chart->AddPoint("", c.R, c.X, c.colour, ""));
    ComPtr<automation::IPictureDisp> image;
    ASSERT_OK(chart->get_Image(image.put()));
    for (const Case& c : cases) {
        std::int32_t colour = 0;
        ASSERT_OK(image->Pixel(static_cast<std::int32_t>(std::floor(c.x)), static_cast<std::int32_t>(std::floor(c.y)),
                               &colour));
        EXPECT_EQ(colour, c.colour) << c.what;
    }
}

TEST_F(SmithFixture, ItsPictureReportsFaultsAsTheSmithChart)
{
    Size(100, 100);
    ComPtr<automation::IPictureDisp> image;
    ASSERT_OK(chart->get_Image(image.put()));
    std::int32_t colour = 0;
    const HRESULT hr = image->Pixel(100, 0, &colour);
    EXPECT_EQ(automation::errorKindFromHresult(hr), runtime::ErrorKind::OutOfRange);
    EXPECT_EQ(automation::takeErrorInfo().source, "Tarvic.SmithChart");
}

TEST_F(SmithFixture, TheChartStaysRoundAndCentredAtAnySize)
{
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    for (const auto& [width, height] : {std::pair{600, 300}, std::pair{250, 500}, std::pair{401, 401}}) {
        Size(width, height);
        const QImage picture = Picture();
        int left = width, right = -1, top = height, bottom = -1;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (!IsBackground(picture.pixelColor(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                }
        ASSERT_GE(right, 0) << width << "x" << height;
        EXPECT_NEAR(right - left, bottom - top, 1) << width << "x" << height;
        EXPECT_NEAR((left + right + 1) / 2.0, width / 2.0, 1) << width << "x" << height;
        EXPECT_NEAR((top + bottom + 1) / 2.0, height / 2.0, 1) << width << "x" << height;
        EXPECT_GT(right - left, std::min(width, height) * 3 / 4) << width << "x" << height;
    }
}

TEST_F(SmithFixture, BackColorFillsThePictureAndLinesAreAntialiased)
{
    ASSERT_OK(chart->put_BackColor(runtime::rgb(255, 255, 192)));
    Size(300, 300);
    const QImage picture = Picture();
    EXPECT_EQ(picture.pixelColor(2, 2), QColor(255, 255, 192));
    // The rim passes between pixels somewhere: partly covered pixels show
    // shades between the line's black and the background.
    bool shaded = false;
    for (int x = 0; x < 300 && !shaded; ++x)
        for (int y = 0; y < 150 && !shaded; ++y) {
            const QColor c = picture.pixelColor(x, y);
            shaded = c.blue() > 20 && c.blue() < 170 && c.red() == c.green();
        }
    EXPECT_TRUE(shaded);
}

TEST_F(SmithFixture, ImpedancesNeedAReferenceImpedanceToBeDrawn)
{
    const ComPtr<SmithChartDual> fresh(new chart::SmithChartControl());
    const auto freshHost = fresh.as<automation::IControl>(automation::IID_IControl);
    ASSERT_OK(freshHost->SetBounds(0, 0, 100, 100));
    EXPECT_OK(fresh->DrawChart());  // the grid alone needs none
    ASSERT_OK(fresh->AddPoint("", 50, 0, 0, ""));
    EXPECT_FAILS_WITH(fresh->DrawChart(), ErrorKind::InvalidArgument);
    ASSERT_OK(freshHost->Close());
}

// --- clicks ----------------------------------------------------------------------

// Records the Click events with their arguments.
class ClickRecorder final : public SinkStub {
public:
    HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID, std::uint16_t,
                   automation::DispParams& params, Variant*, automation::ExcepInfo*, std::uint32_t*) override
    {
        EXPECT_EQ(member, tarvic::smith_events_dispid::Click);
        EXPECT_EQ(params.args.size(), 2u);
        if (params.args.size() == 2)
            clicks.push_back({params.args[0].toR8(), params.args[1].toR8()});
        return automation::S_OK;
    }
    std::vector<Impedance> clicks;
};

void ClickAt(QWidget* widget, QPoint at)
{
    const QPointF position(at);
    QMouseEvent press(QEvent::MouseButtonPress, position, position, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, position, position, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST_F(SmithFixture, AClickRaisesTheImpedanceUnderThePointer)
{
    Size(400, 400);
    ASSERT_OK(chart->put_Z0(75));
    ClickRecorder recorder;
    const auto source = chart.as<automation::IEventSource>(automation::IID_IEventSource);
    std::uint32_t cookie = 0;
    ASSERT_OK(source->Advise(&recorder, &cookie));

    // The pixel that holds 150 + j75 (z = 2 + j): the click reads it back
    // within the pixel and exactly as the map's inverse at its centre.
    const SmithMap map = impl().Map();
    const PixelPoint placed = map.pixelOf({150, 75});
    const QPoint pixel(static_cast<int>(std::floor(placed.x)), static_cast<int>(std::floor(placed.y)));
    ClickAt(impl().Widget(), pixel);
    ASSERT_EQ(recorder.clicks.size(), 1u);
    const Impedance picked = recorder.clicks[0];
    const Impedance expected = map.impedanceAt({pixel.x() + 0.5, pixel.y() + 0.5});
    EXPECT_EQ(picked.R, expected.R);
    EXPECT_EQ(picked.X, expected.X);
    EXPECT_NEAR(picked.R, 150, 3);
    EXPECT_NEAR(picked.X, 75, 3);

    // Off the chart (a corner) nothing is raised; on the rim's outer half
    // the rim itself is picked, a pure reactance.
    ClickAt(impl().Widget(), {3, 3});
    EXPECT_EQ(recorder.clicks.size(), 1u);
    const auto rim = impl().ImpedanceUnder({200, 200 - map.radius() - 0.25});
    ASSERT_TRUE(rim);
    EXPECT_NEAR(rim->R, 0, 1e-9);
    EXPECT_NEAR(rim->X, 75, 1e-9);
    EXPECT_FALSE(impl().ImpedanceUnder({200, 200 - map.radius() - 1.5}));
    ASSERT_OK(source->Unadvise(cookie));
    EXPECT_EQ(recorder.refs, 0u);
}

// --- persistence and closing -----------------------------------------------------

// What Save writes, Load takes back: a chart never initialised, or one whose
// Load failed, has nothing Load would accept and saves nothing.
TEST(SmithPersistence, UninitialisedChartRefusesToSave)
{
    const ComPtr<SmithChartDual> fresh(new chart::SmithChartControl());
    const auto freshHost = fresh.as<automation::IControl>(automation::IID_IControl);
    automation::PropertyBag bag;
    EXPECT_FAILS_WITH(freshHost->Save(bag), ErrorKind::InvalidArgument);
    EXPECT_TRUE(bag.empty());

    const ComPtr<SmithChartDual> failed(new chart::SmithChartControl());
    const auto failedHost = failed.as<automation::IControl>(automation::IID_IControl);
    EXPECT_FAILS_WITH(failedHost->Load(automation::PropertyBag::fromText("Z0 = r8:-1\n")), ErrorKind::InvalidArgument);
    EXPECT_FAILS_WITH(failedHost->Save(bag), ErrorKind::InvalidArgument);
    EXPECT_TRUE(bag.empty());
}

TEST_F(SmithFixture, SettingsSurviveASaveAndALoad)
{
    automation::PropertyBag empty;
    ASSERT_OK(host->Save(empty));
    EXPECT_TRUE(empty.empty());

    ASSERT_OK(chart->put_Z0(75.5));
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    ASSERT_OK(chart->put_AdmittanceGrid(runtime::VTrue));
    ASSERT_OK(chart->put_AutoDraw(runtime::VFalse));
    ASSERT_OK(chart->put_BackColor(0x123456));
    automation::PropertyBag bag;
    ASSERT_OK(host->Save(bag));

    const ComPtr<SmithChartDual> loaded(new chart::SmithChartControl());
    const auto loadedHost = loaded.as<automation::IControl>(automation::IID_IControl);
    ASSERT_OK(loadedHost->Load(automation::PropertyBag::fromText(bag.toText())));
    double z0 = 0;
    runtime::VBool grid{}, admittance{}, autoDraw{};
    std::int32_t back = 0;
    EXPECT_OK(loaded->get_Z0(&z0));
    EXPECT_OK(loaded->get_GridVisible(&grid));
    EXPECT_OK(loaded->get_AdmittanceGrid(&admittance));
    EXPECT_OK(loaded->get_AutoDraw(&autoDraw));
    EXPECT_OK(loaded->get_BackColor(&back));
    EXPECT_EQ(z0, 75.5);
    EXPECT_EQ(grid, runtime::VFalse);
    EXPECT_EQ(admittance, runtime::VTrue);
    EXPECT_EQ(autoDraw, runtime::VFalse);
    EXPECT_EQ(back, 0x123456);
    ASSERT_OK(loadedHost->Close());
}

TEST_F(SmithFixture, LoadingTakesDefaultsAndStopsAtABadReferenceImpedance)
{
    const ComPtr<SmithChartDual> loaded(new chart::SmithChartControl());
    const auto loadedHost = loaded.as<automation::IControl>(automation::IID_IControl);
    ASSERT_OK(loadedHost->Load(automation::PropertyBag::fromText("gridvisible = bool:false\n")));
    double z0 = 0;
    runtime::VBool grid = runtime::VTrue, autoDraw{};
    EXPECT_OK(loaded->get_Z0(&z0));
    EXPECT_OK(loaded->get_GridVisible(&grid));
    EXPECT_OK(loaded->get_AutoDraw(&autoDraw));
    EXPECT_EQ(z0, 50);
    EXPECT_EQ(grid, runtime::VFalse);
    EXPECT_EQ(autoDraw, runtime::VTrue);

    const ComPtr<SmithChartDual> bad(new chart::SmithChartControl());
    const auto badHost = bad.as<automation::IControl>(automation::IID_IControl);
    EXPECT_FAILS_WITH(badHost->Load(automation::PropertyBag::fromText("Z0 = r8:-50\n")), ErrorKind::InvalidArgument);
    EXPECT_OK(bad->get_Z0(&z0));
    EXPECT_OK(bad->get_AutoDraw(&autoDraw));
    EXPECT_EQ(z0, 0);
    EXPECT_EQ(autoDraw, runtime::VFalse);
    ASSERT_OK(loadedHost->Close());
    ASSERT_OK(badHost->Close());
}

TEST_F(SmithFixture, AClosedChartFailsEveryMember)
{
    ASSERT_OK(host->Close());
    double z0 = 0;
    EXPECT_FAILS_WITH(chart->get_Z0(&z0), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(chart->AddPoint("", 1, 1, 0, ""), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(chart->DrawChart(), ErrorKind::AutomationError);
}

} // namespace
} // namespace chart_test

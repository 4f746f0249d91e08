// The Smith chart's data interface "_SmithChartData": reached through
// QueryInterface and by name through the control's IDispatch, its rules
// alike through both roads, and the pictures of its paths.

#include <cmath>
#include <complex>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "chart/smith/smith_description.h"
#include "fixture.h"
#include "smith_fixture.h"

namespace chart_test {
namespace {

using chart::SmithMap;
using tarvic::SmithChartData;
namespace data_id = tarvic::smith_data_dispid;
namespace kind = tarvic::smith_path_kind;

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

class SmithDataFixture : public SmithFixture {
protected:
    void SetUp() override
    {
        SmithFixture::SetUp();
        data = chart.as<SmithChartData>(tarvic::IID_SmithChartData);
        ASSERT_TRUE(data);
    }
    std::int16_t Paths()
    {
        std::int16_t count = -1;
        EXPECT_OK(data->get_PathsCount(&count));
        return count;
    }
    ComPtr<SmithChartData> data;
};

TEST_F(SmithDataFixture, TheDataInterfaceIsOneMoreFaceOfTheSameObject)
{
    // Back to the object's identity and its default interface.
    const auto unknown = data.as<automation::IUnknown>(automation::IID_IUnknown);
    const auto defaultFace = chart.as<automation::IUnknown>(automation::IID_IUnknown);
    EXPECT_EQ(unknown.get(), defaultFace.get());
    EXPECT_TRUE(data.as<SmithChartDual>(tarvic::IID_SmithChartDual));
    EXPECT_TRUE(data.as<automation::IControl>(automation::IID_IControl));
    // By name through the control's IDispatch, beside the old members.
    automation::IDispatch* dispatch = chart.get();
    const std::string names[] = {"addpath", "Amount"};
    automation::DISPID ids[2] = {0, 0};
    ASSERT_EQ(dispatch->GetIDsOfNames(automation::kNullGuid, names, 2, 0, ids), automation::S_OK);
    EXPECT_EQ(ids[0], data_id::AddPath);
    EXPECT_EQ(ids[1], 4);
    const std::string old[] = {"AddArc"};
    ASSERT_EQ(dispatch->GetIDsOfNames(automation::kNullGuid, old, 1, 0, ids), automation::S_OK);
    EXPECT_EQ(ids[0], tarvic::smith_dispid::AddArc);
    const std::string unknownName[] = {"NoSuchMember"};
    EXPECT_EQ(dispatch->GetIDsOfNames(automation::kNullGuid, unknownName, 1, 0, ids), automation::DISP_E_UNKNOWNNAME);
    automation::invokeMethod(dispatch, data_id::AddPath,
                             {Variant("p"), Variant(25.0), Variant(25.0), Variant(std::int16_t{0}), Variant(50.0),
                              Variant(255)});
    EXPECT_EQ(automation::getProperty(dispatch, data_id::PathsCount), Variant(std::int16_t{1}));
    // The data interface's own IDispatch serves and describes itself.
    EXPECT_EQ(automation::getProperty(data.get(), data_id::PathsCount), Variant(std::int16_t{1}));
    const automation::InterfaceDescription* described = nullptr;
    ASSERT_EQ(data->GetTypeInfo(0, 0, &described), automation::S_OK);
    EXPECT_EQ(described, &chart::SmithChartDataDescription());
    ASSERT_EQ(chart->GetTypeInfo(0, 0, &described), automation::S_OK);
    EXPECT_EQ(described, &chart::SmithChartDualDescription());
}

struct PathRule {
    const char* what;
    std::function<HRESULT(SmithChartData&)> dual;
    automation::DISPID dispid;
    std::vector<Variant> args;
    std::optional<ErrorKind> error;
    int paths;
};

void PrintTo(const PathRule& rule, std::ostream* out)
{
    *out << rule.what;
}

Variant Kind(std::int16_t k)
{
    return Variant(k);
}

const std::vector<PathRule>& PathRules()
{
    using I = SmithChartData;
    static const std::vector<PathRule> rules = {
        {"a series reactance", [](I& c) { return c.AddPath("s", 25, 25, kind::SeriesReactance, -60, 0); },
         data_id::AddPath, {Variant("s"), Variant(25.0), Variant(25.0), Kind(0), Variant(-60.0), Variant(0)},
         std::nullopt, 2},
        {"a shunt susceptance from an open circuit",
         [](I& c) { return c.AddPath("", kInfinity, 0, kind::ShuntSusceptance, 0.01, 0); }, data_id::AddPath,
         {Variant(""), Variant(kInfinity), Variant(0.0), Kind(1), Variant(0.01), Variant(0)}, std::nullopt, 2},
        {"a line", [](I& c) { return c.AddPath("l", 10, 0, kind::Line, 1e308, 0); }, data_id::AddPath,
         {Variant("l"), Variant(10.0), Variant(0.0), Kind(2), Variant(1e308), Variant(0)}, std::nullopt, 2},
        {"a kind that is none", [](I& c) { return c.AddPath("k", 10, 0, 3, 1, 0); }, data_id::AddPath,
         {Variant("k"), Variant(10.0), Variant(0.0), Kind(3), Variant(1.0), Variant(0)}, ErrorKind::InvalidArgument,
         1},
        {"a line of negative length", [](I& c) { return c.AddPath("k", 10, 0, kind::Line, -0.1, 0); },
         data_id::AddPath, {Variant("k"), Variant(10.0), Variant(0.0), Kind(2), Variant(-0.1), Variant(0)},
         ErrorKind::InvalidArgument, 1},
        {"an infinite reactance", [](I& c) { return c.AddPath("k", 10, 0, kind::SeriesReactance, kInfinity, 0); },
         data_id::AddPath, {Variant("k"), Variant(10.0), Variant(0.0), Kind(0), Variant(kInfinity), Variant(0)},
         ErrorKind::InvalidArgument, 1},
        {"a start off the chart", [](I& c) { return c.AddPath("k", -10, 0, kind::SeriesReactance, 1, 0); },
         data_id::AddPath, {Variant("k"), Variant(-10.0), Variant(0.0), Kind(0), Variant(1.0), Variant(0)},
         ErrorKind::InvalidArgument, 1},
        {"a start that is no number", [](I& c) { return c.AddPath("k", 10, kNaN, kind::SeriesReactance, 1, 0); },
         data_id::AddPath, {Variant("k"), Variant(10.0), Variant(kNaN), Kind(0), Variant(1.0), Variant(0)},
         ErrorKind::InvalidArgument, 1},
        {"a key in use", [](I& c) { return c.AddPath("P", 10, 0, kind::SeriesReactance, 1, 0); }, data_id::AddPath,
         {Variant("P"), Variant(10.0), Variant(0.0), Kind(0), Variant(1.0), Variant(0)}, ErrorKind::DuplicateKey, 1},
        {"delete by key", [](I& c) { return c.DeletePath(Variant("p")); }, data_id::DeletePath, {Variant("p")},
         std::nullopt, 0},
        {"delete by position", [](I& c) { return c.DeletePath(Variant(std::int16_t{1})); }, data_id::DeletePath,
         {Variant(std::int16_t{1})}, std::nullopt, 0},
        {"delete an unknown path", [](I& c) { return c.DeletePath(Variant("q")); }, data_id::DeletePath,
         {Variant("q")}, ErrorKind::NoSuchElement, 1},
    };
    return rules;
}

class SmithPathRules : public SmithDataFixture, public ::testing::WithParamInterface<PathRule> {
protected:
    void SetUp() override
    {
        SmithDataFixture::SetUp();
        Size(200, 200);
        ASSERT_OK(data->AddPath("P", 50, 0, kind::SeriesReactance, 50, 0));
    }
};

TEST_P(SmithPathRules, HoldThroughTheFunctionTable)
{
    EXPECT_EQ(KindOf(GetParam().dual(*data)), GetParam().error);
    EXPECT_EQ(Paths(), GetParam().paths);
}

TEST_P(SmithPathRules, HoldThroughTheControlsInvoke)
{
    const PathRule& rule = GetParam();
    automation::DispParams params{rule.args};
    Variant result;
    automation::ExcepInfo excepInfo;
    std::uint32_t argError = 0;
    const HRESULT hr = chart->Invoke(rule.dispid, automation::kNullGuid, 0, automation::DISPATCH_METHOD, params,
                                     &result, &excepInfo, &argError);
    std::optional<ErrorKind> error;
    try {
        automation::throwIfInvokeFailed(hr, excepInfo, argError);
    } catch (const runtime::RuntimeError& failure) {
        error = failure.kind();
    }
    EXPECT_EQ(error, rule.error);
    EXPECT_EQ(Paths(), rule.paths);
}

INSTANTIATE_TEST_SUITE_P(Smith, SmithPathRules, ::testing::ValuesIn(PathRules()),
                         [](const ::testing::TestParamInfo<PathRule>& rule) {
                             std::string name;
                             for (const char* c = rule.param.what; *c; ++c)
                                 name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return name;
                         });

TEST_F(SmithDataFixture, ClearTakesThePathsAndAPathNeedsAReferenceImpedance)
{
    Size(100, 100);
    ASSERT_OK(data->AddPath("", 50, 0, kind::SeriesReactance, 50, 0));
    ASSERT_OK(chart->Clear());
    EXPECT_EQ(Paths(), 0);

    const ComPtr<SmithChartDual> fresh(new chart::SmithChartControl());
    const auto freshHost = fresh.as<automation::IControl>(automation::IID_IControl);
    ASSERT_OK(freshHost->SetBounds(0, 0, 100, 100));
    ASSERT_OK(fresh.as<SmithChartData>(tarvic::IID_SmithChartData)->AddPath("", 50, 0, kind::Line, 0.1, 0));
    EXPECT_FAILS_WITH(fresh->DrawChart(), ErrorKind::InvalidArgument);
    ASSERT_OK(freshHost->Close());
}

// Every pixel of the path's colour lies on the element's circle, and the
// path reaches from its start to its end.
TEST_F(SmithDataFixture, ASeriesElementStaysOnItsConstantResistanceCircle)
{
    ASSERT_OK(chart->put_GridVisible(runtime::VFalse));
    Size(400, 400);
    constexpr runtime::Colour kRed = runtime::rgb(255, 0, 0);
    struct Case {
        const char* what;
        std::int16_t kind;
        double amount;
        std::complex<double> circleCentre;  // Gamma
        double circleRadius;
        chart::Impedance end;
    };
    // From 25 + j25 on 50 ohms: r = 0.5 (centre 1/3, radius 2/3), g = 1
    // (centre -1/2, radius 1/2).
    const Case cases[] = {
        {"series reactance", kind::SeriesReactance, 475, {1.0 / 3, 0}, 2.0 / 3, {25, 500}},
        {"shunt susceptance", kind::ShuntSusceptance, 0.02, {-0.5, 0}, 0.5, {50, 0}},
    };
    for (const Case& c : cases) {
        ASSERT_OK(chart->Clear());
        ASSERT_OK(data->AddPath("", 25, 25, c.kind, c.amount, kRed));
        const QImage picture = Picture();
        const SmithMap& map = impl().Map();
        int drawn = 0, off = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor colour = picture.pixelColor(x, y);
                if (!(colour.red() > 200 && colour.green() < 100))
                    continue;
                ++drawn;
                const std::complex<double> gamma = map.toReflection({x + 0.5, y + 0.5});
                off += std::abs(std::abs(gamma - c.circleCentre) - c.circleRadius) * map.radius() > 1.2;
            }
        EXPECT_GT(drawn, 30) << c.what;
        EXPECT_EQ(off, 0) << c.what;
        for (const chart::Impedance z : {chart::Impedance{25, 25}, c.end}) {
            const chart::PixelPoint at = map.pixelOf(z);
            bool reached = false;
            for (double dx = -1; dx <= 1; ++dx)
                for (double dy = -1; dy <= 1; ++dy) {
                    const QColor colour = PixelAt(picture, at.x + dx, at.y + dy);
                    // Antialiased over the black real axis at the centre.
                    reached = reached || colour.red() > colour.green() + 100;
                }
            EXPECT_TRUE(reached) << c.what << " at " << z.R << " + j" << z.X;
        }
    }
}

} // namespace
} // namespace chart_test

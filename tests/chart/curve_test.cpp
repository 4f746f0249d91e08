// Curves: their settings, when they are sampled and drawn, the rows the
// sampling produces and what a failed sampling keeps.

#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "fixture.h"

namespace chart_test {
namespace {

using tarvic::Graphic;

class CurveFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        ASSERT_OK(control->AddGraphic("G1"));
        curve = Curve(Variant("G1"));
    }

    // One vertical axis without a label: a top margin of 10 rows and a
    // bottom margin of 5, so a control 116 rows high has a plot 101 rows high.
    void LayOutPlotOf101Rows()
    {
        ASSERT_OK(control->AddAxisY(0, 2, 1, Variant::missing()));
        Size(300, 116);
        ASSERT_EQ(layout().m_MarginTop, 10);
        ASSERT_EQ(layout().m_PlotHeight, 101);
    }

    std::vector<double> PointsNow() const
    {
        const auto points = Points(curve).GetPoints();
        return {points.begin(), points.end()};
    }

    ComPtr<Graphic> curve;
};

TEST_F(CurveFixture, NewCurveHoldsTheDocumentedSettings)
{
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleLeft), -10);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleTop), 10);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleRight), 10);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleBottom), -10);
    EXPECT_EQ(Read(*curve, &Graphic::get_Color), 0);
    EXPECT_EQ(Read(*curve, &Graphic::get_Formula), "");
    EXPECT_FALSE(Points(curve).HasPoints());
}

TEST_F(CurveFixture, GraphicScaleTakesLeftBottomRightTop)
{
    ASSERT_OK(curve->GraphicScale(0, -1, 6.28, 1));
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleLeft), 0);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleBottom), -1);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleRight), 6.28);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleTop), 1);
}

TEST_F(CurveFixture, ConstantFormulasLandOnTheirRows)
{
    LayOutPlotOf101Rows();
    struct Case {
        const char* formula;
        double row;
    };
    for (const Case& c : {Case{"0", 60}, Case{"10", 10}, Case{"-10", 110}, Case{"20", -40},
                          Case{"1/0", (10 - 1e20) * 5 + 10}}) {
        ASSERT_OK(curve->put_Formula(c.formula));
        const std::vector<double> points = PointsNow();
        ASSERT_EQ(points.size(), static_cast<std::size_t>(layout().m_PlotWidth)) << c.formula;
        for (double row : points)
            ASSERT_DOUBLE_EQ(row, c.row) << c.formula;
    }
}

TEST_F(CurveFixture, TheScaleSpansThePlotAreaEdgeToEdge)
{
    LayOutPlotOf101Rows();
    ASSERT_OK(curve->put_Formula("x"));
    const std::vector<double> points = PointsNow();
    // x runs from -10 in the first column to 10 in the last one.
    EXPECT_DOUBLE_EQ(points.front(), 10 + 100);
    EXPECT_NEAR(points.back(), 10, 1e-9);
}

TEST_F(CurveFixture, EqualTopAndBottomFailsAndKeepsThePoints)
{
    LayOutPlotOf101Rows();
    ASSERT_OK(curve->put_Formula("x"));
    const std::vector<double> before = PointsNow();
    EXPECT_FAILS_WITH(curve->put_ScaleTop(-10), ErrorKind::DivisionByZero);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleTop), -10);
    EXPECT_EQ(Read(*curve, &Graphic::get_ScaleBottom), -10);
    EXPECT_EQ(PointsNow(), before);
}

TEST_F(CurveFixture, AFormulaThatFailsIsStoredAndThePointsStay)
{
    LayOutPlotOf101Rows();
    ASSERT_OK(curve->put_Formula("x"));
    const std::vector<double> before = PointsNow();
    const auto draws = impl().DrawCount();
    EXPECT_FAILS_WITH(curve->put_Formula("log(x)"), ErrorKind::InvalidArgument);
    EXPECT_EQ(Read(*curve, &Graphic::get_Formula), "log(x)");
    EXPECT_EQ(PointsNow(), before);
    EXPECT_EQ(impl().DrawCount(), draws);
}

TEST_F(CurveFixture, APlotAreaNarrowerOrLowerThanTwoPixelsLeavesThePoints)
{
    Size(201, 111);
    ASSERT_OK(curve->put_Formula("x"));
    const std::vector<double> before = PointsNow();
    for (auto [width, height] : {std::pair{1, 300}, std::pair{300, 1}}) {
        Size(width, height);
        ASSERT_OK(curve->put_Formula("2*x"));
        EXPECT_EQ(PointsNow(), before) << width << " x " << height;
    }
}

TEST_F(CurveFixture, WidePlotAreasStoreEveryColumn)
{
    // A 16-bit byte count would overflow from 4096 columns on.
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    Size(5000, 50);
    ASSERT_OK(curve->put_Formula("x"));
    const std::vector<double> points = PointsNow();
    ASSERT_EQ(points.size(), 5000u);
    EXPECT_DOUBLE_EQ(points.front(), 49);
    EXPECT_NEAR(points.back(), 0, 1e-9);
}

TEST_F(CurveFixture, ScalePutsSampleAndDrawOnlyWithAFormula)
{
    Size(201, 111);
    const auto draws = impl().DrawCount();
    ASSERT_OK(curve->put_ScaleLeft(0));
    EXPECT_FALSE(Points(curve).HasPoints());
    EXPECT_EQ(impl().DrawCount(), draws);
    ASSERT_OK(curve->put_Color(255));
    EXPECT_EQ(impl().DrawCount(), draws);

    ASSERT_OK(curve->put_Formula("x"));
    EXPECT_EQ(impl().DrawCount(), draws + 1);
    const std::vector<double> before = PointsNow();
    ASSERT_OK(curve->put_ScaleRight(20));
    EXPECT_NE(PointsNow(), before);
    EXPECT_EQ(impl().DrawCount(), draws + 2);
    ASSERT_OK(curve->put_Color(0xFF0000));
    EXPECT_EQ(impl().DrawCount(), draws + 3);
}

TEST_F(CurveFixture, WithAutoDrawFalseAFormulaIsSampledButNotDrawn)
{
    Size(201, 111);
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    const auto draws = impl().DrawCount();
    ASSERT_OK(curve->put_Formula("x"));
    EXPECT_TRUE(Points(curve).HasPoints());
    ASSERT_OK(curve->put_Color(255));
    EXPECT_EQ(impl().DrawCount(), draws);
}

TEST_F(CurveFixture, AnEmptyFormulaIsSampledAsZero)
{
    Size(201, 111);
    ASSERT_OK(curve->put_Formula(""));
    const std::vector<double> points = PointsNow();
    ASSERT_EQ(points.size(), 201u);
    EXPECT_DOUBLE_EQ(points[100], 55);  // y = 0 in the middle row of 111
}

// A curve with no formula is no curve yet (every new curve starts so): it is
// not drawn, although the formula "" would evaluate to 0; "0" is drawn.
TEST_F(CurveFixture, AnEmptyFormulaDrawsNothingAndZeroDrawsTheZeroLine)
{
    Size(201, 111);
    ASSERT_OK(curve->put_Color(0x0000FF));
    const auto redPixels = [&] {
        automation::IPictureDisp* picture = nullptr;
        EXPECT_OK(control->get_Image(&picture));
        int count = 0;
        for (std::int32_t x = 0; picture && x < 201; ++x) {
            for (std::int32_t y = 0; y < 111; ++y) {
                std::int32_t colour = 0;
                EXPECT_OK(picture->Pixel(x, y, &colour));
                count += colour == 0x0000FF;
            }
        }
        if (picture)
            picture->Release();
        return count;
    };
    EXPECT_EQ(redPixels(), 0);
    ASSERT_OK(curve->put_Formula("0"));
    EXPECT_GE(redPixels(), 201);
    ASSERT_OK(curve->put_Formula(""));
    EXPECT_EQ(redPixels(), 0);
}

// Each row lays the control out once; every curve with a formula must come
// out of it sampled anew over the new plot area, whether or not its width
// changed. A marker put into the points beforehand shows a missed curve.
TEST_F(CurveFixture, EveryLayoutResamplesEveryCurveWithAFormula)
{
    LayOutPlotOf101Rows();
    ASSERT_OK(control->AddGraphic("G2"));
    ASSERT_OK(control->AddGraphic("no formula"));
    ASSERT_OK(curve->put_Formula("x"));
    ASSERT_OK(Curve(Variant("G2"))->put_Formula("-x"));
    ASSERT_OK(control->AddAxisX(0, 10, 2, Variant::missing()));
    ASSERT_OK(control->AddAxisY(0, 4, 1, Variant::missing()));
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> rows = {
        {"resize", [&] { return site->SetBounds(0, 0, 320, 140); }},
        {"AddAxisX", [&] { return control->AddAxisX(0, 5, 1, Variant::missing()); }},
        {"AddAxisY", [&] { return control->AddAxisY(0, 5, 1, Variant::missing()); }},
        {"axis Label", [&] { return YAxis(1)->put_Label("U"); }},
        {"DeleteAxisX", [&] { return control->DeleteAxisX(2); }},
        {"DeleteAxisY", [&] { return control->DeleteAxisY(3); }},
    };
    const double marker = -12345;
    const auto marked = [&](const Variant& key) -> chart::Curve& {
        return const_cast<chart::Curve&>(Points(Curve(key)));
    };
    for (const auto& [what, call] : rows) {
        SCOPED_TRACE(what);
        for (const char* name : {"G1", "G2"})
            marked(Variant(name)).SetPoints(0, &marker);
        const auto layouts = impl().LayoutCount();
        const auto draws = impl().DrawCount();
        ASSERT_OK(call());
        EXPECT_EQ(impl().LayoutCount(), layouts + 1);
        EXPECT_EQ(impl().DrawCount(), draws + 1);
        for (const char* name : {"G1", "G2"}) {
            const auto points = Points(Curve(Variant(name))).GetPoints();
            EXPECT_EQ(points.size(), static_cast<std::size_t>(layout().m_PlotWidth)) << name;
            EXPECT_NE(points.front(), marker) << name;
        }
        EXPECT_FALSE(Points(Curve(Variant("no formula"))).HasPoints());
    }
}

TEST_F(CurveFixture, ADeletedCurveTheHostHoldsStillSamplesAndRedraws)
{
    LayOutPlotOf101Rows();
    ASSERT_OK(curve->put_Formula("x"));
    ASSERT_OK(control->DeleteGraphic(Variant("G1")));
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> puts = {
        {"Formula", [&] { return curve->put_Formula("2*x"); }},
        {"ScaleTop", [&] { return curve->put_ScaleTop(20); }},
        {"GraphicScale", [&] { return curve->GraphicScale(-5, -5, 5, 5); }},
    };
    for (const auto& [what, put] : puts) {
        SCOPED_TRACE(what);
        const std::vector<double> before = PointsNow();
        const auto layouts = impl().LayoutCount();
        const auto draws = impl().DrawCount();
        ASSERT_OK(put());
        EXPECT_NE(PointsNow(), before);
        EXPECT_EQ(PointsNow().size(), static_cast<std::size_t>(layout().m_PlotWidth));
        EXPECT_EQ(impl().LayoutCount(), layouts);
        EXPECT_EQ(impl().DrawCount(), draws + 1);
    }
    const auto draws = impl().DrawCount();
    ASSERT_OK(curve->put_Color(255));
    EXPECT_EQ(impl().DrawCount(), draws + 1);
    EXPECT_EQ(Get(&tarvic::GraphicsDual::get_GraphicsCount, *control), 0);
}

TEST_F(CurveFixture, ACurveOutlivingItsControlFailsCleanly)
{
    Size(201, 111);
    ASSERT_OK(curve->put_Formula("x"));
    site.reset();
    control.reset();  // the last reference: the control is destroyed
    EXPECT_FAILS_WITH(curve->put_Formula("2*x"), ErrorKind::AutomationError);
    double left = 0;
    EXPECT_FAILS_WITH(curve->get_ScaleLeft(&left), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(curve->GraphicScale(0, 0, 1, 1), ErrorKind::AutomationError);
}

TEST_F(CurveFixture, ClosingTheControlOrphansItsObjects)
{
    ASSERT_OK(control->AddAxisX(0, 1, 1, Variant::missing()));
    const auto axis = XAxis(1);
    ASSERT_OK(site->Close());
    EXPECT_FAILS_WITH(curve->put_Color(1), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(axis->put_Label("L"), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(control->AddGraphic("G2"), ErrorKind::AutomationError);
}

} // namespace
} // namespace chart_test

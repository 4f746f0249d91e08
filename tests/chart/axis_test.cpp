// Axes: every change lays the control out once (and draws once while
// AutoDraw is True); reading changes nothing; faults of the layout reach
// the setter.

#include <functional>
#include <vector>

#include "fixture.h"

namespace chart_test {
namespace {

using tarvic::AxisX;
using tarvic::AxisY;

class AxisFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        Size(300, 200);
        ASSERT_OK(control->AddGraphic("G1"));
        ASSERT_OK(Curve(Variant("G1"))->GraphicScale(-3.14159265358979, -1.5, 6.28318530717959, 2.5));
        ASSERT_OK(control->AddAxisX(0, 10, 2, Variant::missing()));
        ASSERT_OK(control->AddAxisY(0, 1, 0.25, Variant::missing()));
        x = XAxis(1);
        y = YAxis(1);
    }

    ComPtr<AxisX> x;
    ComPtr<AxisY> y;
};

TEST_F(AxisFixture, EachSetterLaysOutOnceAndDrawsOnce)
{
    Variant g1("G1");
    const std::vector<std::pair<const char*, std::function<HRESULT()>>> setters = {
        {"X Label", [&] { return x->put_Label("L"); }},
        {"X TextFormat", [&] { return x->put_TextFormat("0.00"); }},
        {"X dx", [&] { return x->put_dx(1); }},
        {"X ScaleLeft", [&] { return x->put_ScaleLeft(-1); }},
        {"X ScaleRight", [&] { return x->put_ScaleRight(11); }},
        {"X SetScaleAsGraphic", [&] { return x->SetScaleAsGraphic(Variant::byRef(g1)); }},
        {"Y Label", [&] { return y->put_Label("U"); }},
        {"Y TextFormat", [&] { return y->put_TextFormat("0.0"); }},
        {"Y dy", [&] { return y->put_dy(0.5); }},
        {"Y ScaleTop", [&] { return y->put_ScaleTop(2); }},
        {"Y ScaleBottom", [&] { return y->put_ScaleBottom(-2); }},
        {"Y SetScaleAsGraphic", [&] { return y->SetScaleAsGraphic(Variant(std::int16_t{1})); }},
    };
    for (const auto& [what, set] : setters) {
        const auto layouts = impl().LayoutCount();
        const auto draws = impl().DrawCount();
        EXPECT_OK(set());
        EXPECT_EQ(impl().LayoutCount(), layouts + 1) << what;
        EXPECT_EQ(impl().DrawCount(), draws + 1) << what;
    }

    const auto layouts = impl().LayoutCount();
    const auto draws = impl().DrawCount();
    (void)Read(*x, &AxisX::get_Label);
    (void)Read(*x, &AxisX::get_ScaleLeft);
    (void)Read(*y, &AxisY::get_dy);
    (void)Read(*y, &AxisY::get_TextFormat);
    EXPECT_EQ(impl().LayoutCount(), layouts);
    EXPECT_EQ(impl().DrawCount(), draws);
}

TEST_F(AxisFixture, SetScaleAsGraphicCopiesTheCurveScaleExactlyAndKeepsTheStep)
{
    ASSERT_OK(x->SetScaleAsGraphic(Variant("g1")));
    EXPECT_EQ(Read(*x, &AxisX::get_ScaleLeft), -3.14159265358979);
    EXPECT_EQ(Read(*x, &AxisX::get_ScaleRight), 6.28318530717959);
    EXPECT_EQ(Read(*x, &AxisX::get_dx), 2);

    ASSERT_OK(y->SetScaleAsGraphic(Variant("G1")));
    EXPECT_EQ(Read(*y, &AxisY::get_ScaleTop), 2.5);
    EXPECT_EQ(Read(*y, &AxisY::get_ScaleBottom), -1.5);
    EXPECT_EQ(Read(*y, &AxisY::get_dy), 0.25);
}

TEST_F(AxisFixture, SetScaleAsGraphicWithAnUnknownCurveKeepsTheScaleAndDoesNotLayOut)
{
    const auto layouts = impl().LayoutCount();
    EXPECT_FAILS_WITH(x->SetScaleAsGraphic(Variant("G9")), ErrorKind::NoSuchElement);
    EXPECT_FAILS_WITH(y->SetScaleAsGraphic(Variant(std::int16_t{3})), ErrorKind::PositionOutOfRange);
    EXPECT_EQ(Read(*x, &AxisX::get_ScaleRight), 10);
    EXPECT_EQ(Read(*y, &AxisY::get_ScaleTop), 1);
    EXPECT_EQ(impl().LayoutCount(), layouts);
}

TEST_F(AxisFixture, AZeroVerticalStepFailsTheLayoutAndKeepsThePlotSize)
{
    const chart::PlotLayout before = layout();
    EXPECT_FAILS_WITH(y->put_dy(0), ErrorKind::DivisionByZero);
    EXPECT_EQ(Read(*y, &AxisY::get_dy), 0);
    EXPECT_EQ(layout().m_PlotWidth, before.m_PlotWidth);
    EXPECT_EQ(layout().m_PlotHeight, before.m_PlotHeight);
    // Every later layout fails the same way until the step changes.
    EXPECT_FAILS_WITH(x->put_Label("L"), ErrorKind::DivisionByZero);
    EXPECT_OK(y->put_dy(1));
}

TEST_F(AxisFixture, AZeroHorizontalStepLaysOutButFailsTheDrawing)
{
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    EXPECT_OK(x->put_dx(0));
    ASSERT_OK(control->put_AutoDraw(runtime::VTrue));
    EXPECT_FAILS_WITH(x->put_dx(0), ErrorKind::DivisionByZero);
}

TEST_F(AxisFixture, ALabelOnTheVerticalAxisMovesThePlotAreaDown)
{
    EXPECT_EQ(layout().m_MarginTop, 10);
    ASSERT_OK(y->put_Label("U"));
    EXPECT_EQ(layout().m_MarginTop, 20);
}

TEST_F(AxisFixture, ADeletedAxisStaysAttachedButTakesNoRoom)
{
    ASSERT_OK(control->DeleteAxisX(1));
    EXPECT_EQ(layout().m_MarginBottom, 5);
    const auto layouts = impl().LayoutCount();
    ASSERT_OK(x->put_ScaleRight(100));
    EXPECT_EQ(impl().LayoutCount(), layouts + 1);
    EXPECT_EQ(layout().m_MarginBottom, 5);
}

TEST_F(AxisFixture, AnAxisOutlivingItsControlFailsCleanly)
{
    site.reset();
    control.reset();
    EXPECT_FAILS_WITH(y->put_dy(2), ErrorKind::AutomationError);
    double top = 0;
    EXPECT_FAILS_WITH(y->get_ScaleTop(&top), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(x->SetScaleAsGraphic(Variant("G1")), ErrorKind::AutomationError);
}

} // namespace
} // namespace chart_test

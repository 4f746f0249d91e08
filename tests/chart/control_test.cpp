// The default interface: settings, the three lists and their errors, the
// adding methods, the grid copies and the AutoDraw rule.

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>

#include "fixture.h"

namespace chart_test {
namespace {

using tarvic::GraphicsDual;

TEST_F(ChartFixture, NewControlHoldsTheDocumentedSettings)
{
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *control), 10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleBottom, *control), -10);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 1);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddy, *control), 1);
    EXPECT_EQ(Get(&GraphicsDual::get_AutoDraw, *control), runtime::VTrue);
    EXPECT_EQ(Get(&GraphicsDual::get_FrameVisible, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GridVisible, *control), runtime::VFalse);
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 0);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisXCount, *control), 0);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisYCount, *control), 0);
}

TEST_F(ChartFixture, CurvesWithoutNameAreReachedByPositionOnly)
{
    ASSERT_OK(control->AddGraphic(""));
    ASSERT_OK(control->AddGraphic(""));
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 2);
    const auto first = Curve(std::int16_t{1});
    const auto second = Curve(std::int16_t{2});
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    tarvic::Graphic* unused = nullptr;
    EXPECT_FAILS_WITH(control->get_Graphic(Variant(""), &unused), ErrorKind::NoSuchElement);
}

TEST_F(ChartFixture, CurveKeysIgnoreLetterCase)
{
    ASSERT_OK(control->AddGraphic("G1"));
    EXPECT_FAILS_WITH(control->AddGraphic("g1"), ErrorKind::DuplicateKey);
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 1);
    EXPECT_EQ(Curve(Variant("g1")).get(), Curve(std::int16_t{1}).get());
    EXPECT_EQ(Curve(Variant("G1")).get(), Curve(1.0).get());

    ASSERT_OK(control->AddGraphic("Кривая"));
    EXPECT_EQ(Curve(Variant("кРИВАЯ")).get(), Curve(std::int16_t{2}).get());
}

TEST_F(ChartFixture, LookupsFailWithTheListErrors)
{
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(control->AddAxisX(0, 1, 1, Variant::missing()));
    tarvic::Graphic* curve = nullptr;
    tarvic::AxisX* xAxis = nullptr;
    tarvic::AxisY* yAxis = nullptr;
    struct Case {
        const char* what;
        std::function<HRESULT()> call;
        ErrorKind kind;
    };
    const std::vector<Case> cases = {
        {"curve at position 0", [&] { return control->get_Graphic(Variant(std::int16_t{0}), &curve); },
         ErrorKind::PositionOutOfRange},
        {"curve past the end", [&] { return control->get_Graphic(Variant(std::int16_t{2}), &curve); },
         ErrorKind::PositionOutOfRange},
        {"unknown curve name", [&] { return control->get_Graphic(Variant("G2"), &curve); },
         ErrorKind::NoSuchElement},
        {"axis by a digit text", [&] { return control->get_AxisX(Variant("1"), &xAxis); },
         ErrorKind::NoSuchElement},
        {"axis at position 0", [&] { return control->get_AxisX(Variant(std::int16_t{0}), &xAxis); },
         ErrorKind::PositionOutOfRange},
        {"missing vertical axis", [&] { return control->get_AxisY(Variant(std::int16_t{1}), &yAxis); },
         ErrorKind::PositionOutOfRange},
        {"delete unknown curve", [&] { return control->DeleteGraphic(Variant("nope")); }, ErrorKind::NoSuchElement},
        {"delete axis past the end", [&] { return control->DeleteAxisX(2); }, ErrorKind::PositionOutOfRange},
        {"delete vertical axis at 0", [&] { return control->DeleteAxisY(0); }, ErrorKind::PositionOutOfRange},
    };
    for (const Case& c : cases)
        EXPECT_FAILS_WITH(c.call(), c.kind) << c.what;
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 1);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisXCount, *control), 1);
}

TEST_F(ChartFixture, DeletingTheFirstElementMovesTheOthersUp)
{
    ASSERT_OK(control->AddGraphic("A"));
    ASSERT_OK(control->AddGraphic("B"));
    const auto b = Curve(Variant("B"));
    ASSERT_OK(control->DeleteGraphic(Variant(std::int16_t{1})));
    EXPECT_EQ(Curve(std::int16_t{1}).get(), b.get());
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 1);

    ASSERT_OK(control->AddAxisX(0, 1, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisX(0, 2, 1, Variant::missing()));
    const auto second = XAxis(2);
    ASSERT_OK(control->DeleteAxisX(1));
    EXPECT_EQ(XAxis(1).get(), second.get());
}

TEST_F(ChartFixture, AddAxisTakesTheScaleOfANamedCurve)
{
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(Curve(Variant("G1"))->GraphicScale(0, -1, 12.56, 3));

    Variant name("g1");
    ASSERT_OK(control->AddAxisX(-5, 5, 1, Variant::byRef(name)));
    EXPECT_EQ(Get(&GraphicsDual::get_AxisXCount, *control), 1);
    const auto x = XAxis(1);
    EXPECT_EQ(Read(*x, &tarvic::AxisX::get_ScaleLeft), 0);
    EXPECT_EQ(Read(*x, &tarvic::AxisX::get_ScaleRight), 12.56);
    EXPECT_EQ(Read(*x, &tarvic::AxisX::get_dx), 1);

    ASSERT_OK(control->AddAxisY(-5, 5, 0.5, Variant(std::int16_t{1})));
    const auto y = YAxis(1);
    EXPECT_EQ(Read(*y, &tarvic::AxisY::get_ScaleTop), 3);
    EXPECT_EQ(Read(*y, &tarvic::AxisY::get_ScaleBottom), -1);
    EXPECT_EQ(Read(*y, &tarvic::AxisY::get_dy), 0.5);
}

TEST_F(ChartFixture, AddAxisWithANameThatNamesNoCurveAddsNothing)
{
    ASSERT_OK(control->AddGraphic("G1"));
    EXPECT_FAILS_WITH(control->AddAxisX(-5, 5, 1, Variant("G2")), ErrorKind::NoSuchElement);
    EXPECT_FAILS_WITH(control->AddAxisX(-5, 5, 1, Variant("")), ErrorKind::NoSuchElement);
    EXPECT_FAILS_WITH(control->AddAxisY(-5, 5, 1, Variant(std::int16_t{2})), ErrorKind::PositionOutOfRange);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisXCount, *control), 0);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisYCount, *control), 0);

    ASSERT_OK(control->AddAxisX(-5, 5, 1, Variant::missing()));
    EXPECT_EQ(Read(*XAxis(1), &tarvic::AxisX::get_ScaleLeft), -5);
    EXPECT_EQ(Read(*XAxis(1), &tarvic::AxisX::get_ScaleRight), 5);
}

TEST_F(ChartFixture, GridScaleTakesLeftBottomRightTopThenSteps)
{
    ASSERT_OK(control->GridScale(-1, -2, 3, 4, 0.5, 0.25));
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -1);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleBottom, *control), -2);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *control), 3);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 4);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 0.5);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddy, *control), 0.25);
}

TEST_F(ChartFixture, SetGridScaleAsFirstAxisCopiesFieldByFieldAndStopsAtTheMissingAxis)
{
    EXPECT_FAILS_WITH(control->SetGridScaleAsFirstAxis(), ErrorKind::PositionOutOfRange);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -10);

    ASSERT_OK(control->AddAxisX(-3, 7, 5, Variant::missing()));
    EXPECT_FAILS_WITH(control->SetGridScaleAsFirstAxis(), ErrorKind::PositionOutOfRange);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleLeft, *control), -3);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleRight, *control), 7);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 10);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleBottom, *control), -10);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 1);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddy, *control), 1);

    ASSERT_OK(control->AddAxisY(-4, 8, 2, Variant::missing()));
    ASSERT_OK(control->SetGridScaleAsFirstAxis());
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleTop, *control), 8);
    EXPECT_EQ(Get(&GraphicsDual::get_GridScaleBottom, *control), -4);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddx, *control), 5);
    EXPECT_EQ(Get(&GraphicsDual::get_Griddy, *control), 2);
}

TEST_F(ChartFixture, SettingsDrawOnlyWhileAutoDrawIsTrue)
{
    Size(200, 150);
    // Enough axes for both rounds of deletions below.
    ASSERT_OK(control->AddAxisX(-4, 4, 2, Variant::missing()));
    ASSERT_OK(control->AddAxisY(-3, 3, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisY(-3, 3, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisY(-3, 3, 1, Variant::missing()));
    ASSERT_OK(control->AddGraphic("kept"));
    ASSERT_OK(control->AddGraphic("G1"));
    struct Row {
        const char* what;
        std::function<HRESULT()> call;
        std::optional<ErrorKind> fails;
        int layouts;  // always
        int draws;    // while AutoDraw is True
    };
    const std::vector<Row> rows = {
        {"FrameVisible", [&] { return control->put_FrameVisible(runtime::VTrue); }, {}, 0, 1},
        {"GridVisible", [&] { return control->put_GridVisible(runtime::VTrue); }, {}, 0, 1},
        {"GridScaleLeft", [&] { return control->put_GridScaleLeft(-5); }, {}, 0, 1},
        {"GridScaleTop", [&] { return control->put_GridScaleTop(5); }, {}, 0, 1},
        {"GridScaleRight", [&] { return control->put_GridScaleRight(5); }, {}, 0, 1},
        {"GridScaleBottom", [&] { return control->put_GridScaleBottom(-5); }, {}, 0, 1},
        {"Griddx", [&] { return control->put_Griddx(2); }, {}, 0, 1},
        {"Griddy", [&] { return control->put_Griddy(2); }, {}, 0, 1},
        {"GridScale", [&] { return control->GridScale(-1, -1, 1, 1, 0.5, 0.5); }, {}, 0, 1},
        {"SetGridScaleAsFirstAxis", [&] { return control->SetGridScaleAsFirstAxis(); }, {}, 0, 1},
        {"AddGraphic", [&] { return control->AddGraphic(""); }, {}, 0, 0},
        {"DeleteGraphic", [&] { return control->DeleteGraphic(Variant(std::int16_t{3})); }, {}, 0, 1},
        {"DeleteAxisY", [&] { return control->DeleteAxisY(2); }, {}, 1, 1},
        {"DeleteGraphic of no curve",
         [&] { return control->DeleteGraphic(Variant("G9")); }, ErrorKind::NoSuchElement, 0, 0},
        {"DeleteAxisX past the end", [&] { return control->DeleteAxisX(2); }, ErrorKind::PositionOutOfRange, 0, 0},
        {"DeleteAxisY at 0", [&] { return control->DeleteAxisY(0); }, ErrorKind::PositionOutOfRange, 0, 0},
    };
    const auto run = [&](bool autoDraw) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(row.what) + (autoDraw ? " with AutoDraw" : " without AutoDraw"));
            const auto layouts = impl().LayoutCount();
            const auto draws = impl().DrawCount();
            EXPECT_EQ(KindOf(row.call()), row.fails);
            EXPECT_EQ(impl().LayoutCount(), layouts + static_cast<unsigned>(row.layouts));
            EXPECT_EQ(impl().DrawCount(), draws + (autoDraw ? static_cast<unsigned>(row.draws) : 0u));
        }
    };
    run(true);
    EXPECT_EQ(Get(&GraphicsDual::get_AxisYCount, *control), 2);
    EXPECT_EQ(Get(&GraphicsDual::get_GraphicsCount, *control), 2);

    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    run(false);
    const auto stored = impl().DrawCount();
    ASSERT_OK(control->put_AutoDraw(runtime::VTrue));
    EXPECT_EQ(impl().DrawCount(), stored);
    ASSERT_OK(control->DrawGraphics());
    EXPECT_EQ(impl().DrawCount(), stored + 1);
}

TEST_F(ChartFixture, AddingAnAxisLaysOutWithoutDrawingWhenAutoDrawIsFalseButAResizeDraws)
{
    Size(200, 150);
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    const auto draws = impl().DrawCount();
    ASSERT_OK(control->AddAxisX(0, 4, 1, Variant::missing()));
    EXPECT_EQ(layout().m_MarginBottom, 18);
    EXPECT_EQ(layout().m_PlotHeight, 150 - 18);
    EXPECT_EQ(impl().DrawCount(), draws);

    Size(220, 150);
    EXPECT_EQ(impl().DrawCount(), draws + 1);
    EXPECT_EQ(layout().m_PlotWidth, 220 - layout().m_MarginLeft - layout().m_MarginRight);
}

TEST_F(ChartFixture, ResizingLaysOutAndDrawsEvenWhileHidden)
{
    ASSERT_FALSE(impl().Widget()->isVisible());
    Size(201, 111);
    EXPECT_EQ(layout().m_PlotWidth, 201);
    EXPECT_EQ(layout().m_PlotHeight, 111);
    automation::IPictureDisp* picture = nullptr;
    ASSERT_OK(control->get_Image(&picture));
    std::int32_t width = 0;
    EXPECT_OK(picture->get_Width(&width));
    EXPECT_EQ(width, 201);
    picture->Release();
}

std::pair<std::int32_t, std::int32_t> ImageSize(tarvic::GraphicsDual& control)
{
    automation::IPictureDisp* picture = nullptr;
    EXPECT_OK(control.get_Image(&picture));
    if (!picture)
        return {-1, -1};
    std::int32_t width = -1;
    std::int32_t height = -1;
    EXPECT_OK(picture->get_Width(&width));
    EXPECT_OK(picture->get_Height(&height));
    picture->Release();
    return {width, height};
}

TEST_F(ChartFixture, ANewControlHasTheDefaultExtentUntilTheHostSizesIt)
{
    // 6015 x 5115 twips at the screen's logical resolution (401 x 341 pixels
    // at 96 dpi).
    const QScreen* screen = QGuiApplication::primaryScreen();
    ASSERT_NE(screen, nullptr);
    const auto pixels = [](int twips, double dpi) {
        return static_cast<std::int32_t>(std::lround(twips * dpi / 1440));
    };
    const std::pair expected{pixels(6015, screen->logicalDotsPerInchX()),
                             pixels(5115, screen->logicalDotsPerInchY())};
    EXPECT_EQ(ImageSize(*control), expected);
    EXPECT_EQ(layout().m_PlotWidth, 0) << "no layout before the first sizing or axis";

    // A host that only adds axes and a curve lays out over that extent.
    ASSERT_OK(control->AddAxisX(-10, 10, 5, Variant::missing()));
    ASSERT_OK(control->AddAxisY(-10, 10, 5, Variant::missing()));
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(Curve(Variant("G1"))->put_Formula("x"));
    EXPECT_EQ(layout().m_MarginLeft + layout().m_PlotWidth + layout().m_MarginRight, expected.first);
    EXPECT_EQ(layout().m_MarginTop + layout().m_PlotHeight + layout().m_MarginBottom, expected.second);
    EXPECT_EQ(Points(Curve(Variant("G1"))).GetPoints().size(), static_cast<std::size_t>(layout().m_PlotWidth));
    EXPECT_OK(control->DrawGraphics());
    EXPECT_EQ(ImageSize(*control), expected);

    Size(120, 90);
    EXPECT_EQ(ImageSize(*control), (std::pair<std::int32_t, std::int32_t>{120, 90}));
}

TEST_F(ChartFixture, AFaultyAxisDuringAResizeKeepsThePreviousLayout)
{
    Size(200, 150);
    ASSERT_OK(control->AddAxisY(0, 2, 1, Variant::missing()));
    const chart::PlotLayout before = layout();
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    EXPECT_FAILS_WITH(YAxis(1)->put_dy(0), ErrorKind::DivisionByZero);
    Size(260, 190);  // must neither throw nor crash
    EXPECT_EQ(layout().m_PlotWidth, before.m_PlotWidth);
    EXPECT_EQ(layout().m_PlotHeight, before.m_PlotHeight);
}

// Counts the events a host's sink hears.
class ClickSink final : public SinkStub {
public:
    HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID, std::uint16_t,
                   automation::DispParams&, Variant*, automation::ExcepInfo*, std::uint32_t*) override
    {
        events.push_back(member);
        if (onEvent)
            onEvent();
        return automation::S_OK;
    }
    std::vector<automation::DISPID> events;
    std::function<void()> onEvent;
};

void ClickOn(QWidget* widget)
{
    const QPointF at(10, 10);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST_F(ChartFixture, AClickOnTheWidgetRaisesClick)
{
    Size(100, 80);
    ClickSink sink;
    auto source = control.as<automation::IEventSource>(automation::IID_IEventSource);
    ASSERT_TRUE(source);
    std::uint32_t cookie = 0;
    ASSERT_OK(source->Advise(&sink, &cookie));
    ClickOn(impl().Widget());
    // Inside the plot area PlotClick follows, with the point on the plot's scale.
    EXPECT_EQ(sink.events, (std::vector<automation::DISPID>{tarvic::events_dispid::Click,
                                                            tarvic::graphics_data_events_dispid::PlotClick}));
    ASSERT_OK(source->Unadvise(cookie));
    EXPECT_EQ(sink.refs, 0u);

    // A host whose Click handler closes and lets go of the control.
    ASSERT_OK(source->Advise(&sink, &cookie));
    sink.onEvent = [&] {
        site->Close();
        source.reset();
        site.reset();
        control.reset();
    };
    ClickOn(impl().Widget());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sink.refs, 0u);
}

TEST_F(ChartFixture, AWindowTheHostDestroyedIsNeverTouched)
{
    void* window = nullptr;
    ASSERT_OK(site->GetWindow(&window));
    auto* form = new QWidget();
    static_cast<QWidget*>(window)->setParent(form);
    delete form;  // takes the control's widget with it
    EXPECT_FAILS_WITH(control->DrawGraphics(), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(site->SetBounds(0, 0, 10, 10), ErrorKind::AutomationError);
}

} // namespace
} // namespace chart_test

namespace chart_test {
namespace {

// On a screen of ratio 2 (the suite runs again under QT_SCALE_FACTOR=2) the
// window shows a picture of twice the pixels, drawn anew rather than blown
// up: its texts have strokes finer than two device pixels. The picture
// hosts read keeps the control's own pixel size at any ratio.
TEST_F(ChartFixture, AFineScreenShowsAFinerPictureAndImageKeepsItsPixels)
{
    Size(240, 160);
    ASSERT_OK(control->AddAxisX(0, 4, 1, Variant::missing()));
    ASSERT_OK(control->AddAxisY(0, 2, 1, Variant::missing()));
    ASSERT_OK(control->AddGraphic("G1"));
    ASSERT_OK(Curve(Variant("G1"))->put_Formula("sin(x)"));
    ASSERT_OK(control->DrawGraphics());
    EXPECT_EQ(ImageSize(*control), (std::pair<std::int32_t, std::int32_t>{240, 160}));
    chart::ChartWidget& widget = *impl().Widget();
    const qreal ratio = widget.devicePixelRatioF();
    RecordProperty("ratio", std::to_string(ratio));
    chart::ShownSurface* shown = widget.shownSurface();
    if (ratio <= 1) {
        EXPECT_EQ(shown, nullptr);
        return;
    }
    ASSERT_NE(shown, nullptr);
    const QImage& fine = shown->image();
    EXPECT_EQ(fine.width(), static_cast<int>(std::ceil(240 * ratio)));
    EXPECT_EQ(fine.devicePixelRatio(), ratio);
    // A picture blown up from 1x has every 2 x 2 block of one colour.
    int mixedBlocks = 0;
    for (int y = 0; y + 1 < fine.height(); y += 2)
        for (int x = 0; x + 1 < fine.width(); x += 2) {
            const QRgb c = fine.pixel(x, y);
            mixedBlocks += fine.pixel(x + 1, y) != c || fine.pixel(x, y + 1) != c || fine.pixel(x + 1, y + 1) != c;
        }
    EXPECT_GT(mixedBlocks, 50);
}

} // namespace
} // namespace chart_test

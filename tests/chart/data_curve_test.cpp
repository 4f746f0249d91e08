// Measured data in the chart control: "_GraphicsData" reached by
// QueryInterface and by name, data curves and markers with their rules
// and errors, what they draw among the formula curves, the click on the
// plot's scale and what persistence keeps of them.

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include "automation/dispatch.h"
#include "automation/property_bag.h"
#include "chart/graphics/data_interface.h"
#include "tests/chart/fixture.h"

namespace chart_test {
namespace {

namespace id = tarvic::graphics_data_dispid;
using automation::Array;

constexpr int kWidth = 300;
constexpr int kHeight = 200;
const runtime::Colour kRed = runtime::rgb(230, 0, 0);
const runtime::Colour kBlue = runtime::rgb(0, 0, 230);

class DataFixture : public ChartFixture {
protected:
    void SetUp() override
    {
        ChartFixture::SetUp();
        data = control.as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
        ASSERT_TRUE(data);
        Size(kWidth, kHeight);
        // No axes: the plot is the whole picture, x 0 to 10, y -1 to 1.
        ASSERT_OK(control->GridScale(0, -1, 10, 1, 1, 1));
    }

    QImage Picture() { return impl().Widget()->surface().image(); }
    static int ColumnOf(double x) { return static_cast<int>(std::floor(x * (kWidth - 1) / 10 + 0.5)); }
    static int RowOf(double y) { return static_cast<int>(std::floor((1 - y) * (kHeight - 1) / 2 + 0.5)); }
    static bool Has(const QImage& image, int x, int y, runtime::Colour colour)
    {
        return image.pixel(x, y) == qRgb(runtime::redOf(colour), runtime::greenOf(colour), runtime::blueOf(colour));
    }
    static std::vector<int> RowsIn(const QImage& image, int column, runtime::Colour colour)
    {
        std::vector<int> rows;
        for (int y = 0; y < image.height(); ++y)
            if (Has(image, column, y, colour))
                rows.push_back(y);
        return rows;
    }
    std::int16_t Curves() { return Read(*data, &tarvic::GraphicsDataDual::get_DataCurveCount); }
    std::int32_t PointsOf(const Variant& key)
    {
        std::int32_t count = -1;
        EXPECT_OK(data->get_DataPointCount(key, &count));
        return count;
    }

    ComPtr<tarvic::GraphicsDataDual> data;
};

TEST_F(DataFixture, ReachedByQueryInterfaceAndByNameThroughTheControl)
{
    // One object: both interfaces answer for each other and for IUnknown.
    EXPECT_EQ(data.as<tarvic::GraphicsDual>(tarvic::IID_GraphicsDual).get(), control.get());
    EXPECT_EQ(data.as<automation::IUnknown>(automation::IID_IUnknown).get(),
              control.as<automation::IUnknown>(automation::IID_IUnknown).get());
    const automation::InterfaceDescription* description = nullptr;
    ASSERT_OK(data->GetTypeInfo(0, 0, &description));
    EXPECT_EQ(description, &chart::GraphicsDataDescription());

    // The control's own IDispatch finds the data members by name and DISPID.
    automation::IDispatch* graphics = control.get();
    EXPECT_EQ(automation::idOfName(graphics, "adddatacurve"), id::AddDataCurve);
    EXPECT_EQ(automation::idOfName(graphics, "GridVisible"), tarvic::graphics_dispid::GridVisible);
    automation::invokeMethod(graphics, id::AddDataCurve,
                             {"S11", Variant(Array(std::vector<double>{1, 2, 3})),
                              Variant(Array(std::vector<Variant>{0.5, std::int16_t{0}, "-0.5"})), Variant(kRed)});
    EXPECT_EQ(Curves(), 1);
    EXPECT_EQ(automation::getProperty(graphics, id::DataPointCount, {"s11"}), Variant(std::int32_t{3}));
    // ... and through the data interface's IDispatch.
    EXPECT_EQ(automation::getProperty(data.get(), id::DataCurveCount), Variant(std::int16_t{1}));
    // A member of one interface is not found through the other's own
    // IDispatch by accident: "_GraphicsData" serves only its own.
    EXPECT_THROW(automation::getProperty(data.get(), tarvic::graphics_dispid::GridVisible), runtime::RuntimeError);
}

TEST_F(DataFixture, CurvesByKeyWithTheirRulesAndErrors)
{
    const std::vector<double> x{0, 1, 2};
    const std::vector<double> y{0, 0.5, 1};
    ASSERT_OK(data->AddDataCurve("A", x, y, kRed));
    ASSERT_OK(data->AddDataCurve("", x, y, kBlue));  // by position only
    EXPECT_FAILS_WITH(data->AddDataCurve("a", x, y, kRed), ErrorKind::DuplicateKey);
    EXPECT_FAILS_WITH(data->AddDataCurve("B", x, std::vector<double>{1}, kRed), ErrorKind::InvalidArgument);
    EXPECT_EQ(Curves(), 2);

    ASSERT_OK(data->SetCurveData(Variant("A"), std::vector<double>{1, 2, 3, 4}, std::vector<double>{0, 0, 0, 0}));
    EXPECT_EQ(PointsOf("A"), 4);
    EXPECT_FAILS_WITH(data->SetCurveData(Variant("A"), x, std::vector<double>{}), ErrorKind::InvalidArgument);
    EXPECT_EQ(PointsOf("A"), 4);
    EXPECT_FAILS_WITH(data->SetCurveData(Variant("Z"), x, y), ErrorKind::NoSuchElement);
    EXPECT_FAILS_WITH(data->SetCurveData(Variant(std::int16_t{3}), x, y), ErrorKind::PositionOutOfRange);
    ASSERT_OK(data->SetCurveData(Variant(std::int16_t{2}), {}, {}));
    EXPECT_EQ(PointsOf(std::int16_t{2}), 0);

    EXPECT_FAILS_WITH(data->SetCurveStyle(Variant("A"), kRed, 0, tarvic::DataLine), ErrorKind::InvalidArgument);
    EXPECT_FAILS_WITH(data->SetCurveStyle(Variant("A"), kRed, 2, 7), ErrorKind::InvalidArgument);
    EXPECT_OK(data->SetCurveStyle(Variant("A"), kBlue, 16, tarvic::DataSteps));
    EXPECT_FAILS_WITH(data->SetCurveAxisY(Variant("A"), 1), ErrorKind::PositionOutOfRange);
    ASSERT_OK(control->AddAxisY(0, 1, 0.5, Variant::missing()));
    EXPECT_OK(data->SetCurveAxisY(Variant("A"), 1));

    ASSERT_OK(data->DeleteDataCurve(Variant("A")));
    EXPECT_FAILS_WITH(data->DeleteDataCurve(Variant("A")), ErrorKind::NoSuchElement);
    EXPECT_EQ(Curves(), 1);
    ASSERT_OK(data->ClearData());
    EXPECT_EQ(Curves(), 0);
}

TEST_F(DataFixture, DataAndFormulaCurvesDrawTogetherAndFollowAutoDraw)
{
    ASSERT_OK(control->AddGraphic("F"));
    const auto formula = Curve("F");
    ASSERT_OK(formula->GraphicScale(0, -1, 10, 1));
    ASSERT_OK(formula->put_Color(kBlue));
    ASSERT_OK(formula->put_Formula("0.5"));
    std::vector<double> x;
    std::vector<double> y;
    for (int i = 0; i <= 100000; ++i) {
        x.push_back(i / 10000.0);
        y.push_back(i == 61234 ? -0.8 : 0.0);  // one spike among 10^5 samples
    }
    ASSERT_OK(data->AddDataCurve("D", x, y, kRed));
    QImage image = Picture();
    EXPECT_FALSE(RowsIn(image, ColumnOf(2), kBlue).empty());
    EXPECT_EQ(RowsIn(image, ColumnOf(2), kRed), std::vector<int>{RowOf(0)});
    const std::vector<int> spike = RowsIn(image, ColumnOf(6.1234), kRed);
    ASSERT_FALSE(spike.empty());
    EXPECT_EQ(spike.front(), RowOf(0));
    EXPECT_EQ(spike.back(), RowOf(-0.8));

    // A gap of NaNs in new samples; without AutoDraw nothing is drawn
    // until the host asks.
    ASSERT_OK(control->put_AutoDraw(runtime::VFalse));
    for (int i = 40000; i < 50000; ++i)
        y[static_cast<std::size_t>(i)] = std::numeric_limits<double>::quiet_NaN();
    const auto draws = impl().DrawCount();
    ASSERT_OK(data->SetCurveData(Variant("D"), x, y));
    EXPECT_EQ(impl().DrawCount(), draws);
    ASSERT_OK(control->DrawGraphics());
    image = Picture();
    EXPECT_TRUE(RowsIn(image, ColumnOf(4.5), kRed).empty());
    EXPECT_FALSE(RowsIn(image, ColumnOf(3.9), kRed).empty());
    EXPECT_FALSE(RowsIn(image, ColumnOf(4.5), kBlue).empty());
}

TEST_F(DataFixture, ACurveFollowsItsYAxisAndFallsBackToTheGrid)
{
    // Axes take margins: compare the row of one sample on two scales.
    ASSERT_OK(control->AddAxisY(-1, 1, 0.5, Variant::missing()));
    ASSERT_OK(control->AddAxisY(0, 4, 1, Variant::missing()));
    ASSERT_OK(data->AddDataCurve("D", std::vector<double>{0, 10}, std::vector<double>{1, 1}, kRed));
    const auto rowOfCurve = [&] {
        const QImage image = Picture();
        return RowsIn(image, layout().m_MarginLeft + layout().m_PlotWidth / 2, kRed);
    };
    const std::vector<int> onGrid = rowOfCurve();
    ASSERT_EQ(onGrid.size(), 1u);
    EXPECT_EQ(onGrid[0], layout().m_MarginTop);  // 1 is the grid's top
    ASSERT_OK(data->SetCurveAxisY(Variant("D"), 2));
    const std::vector<int> onAxis = rowOfCurve();
    ASSERT_EQ(onAxis.size(), 1u);
    // 1 on 0..4: three quarters of the way down.
    EXPECT_EQ(onAxis[0], layout().m_MarginTop + static_cast<int>(std::floor(0.75 * (layout().m_PlotHeight - 1) + 0.5)));
    ASSERT_OK(control->DeleteAxisY(2));
    EXPECT_EQ(rowOfCurve(), std::vector<int>{layout().m_MarginTop});
}

TEST_F(DataFixture, MarkersByKeyMoveAndShowTheirCaption)
{
    ASSERT_OK(data->SetMarker("M", 2, kRed, "f1"));
    ASSERT_OK(data->SetMarker("M", 7, kRed, ""));
    EXPECT_EQ(Read(*data, &tarvic::GraphicsDataDual::get_MarkerCount), 1);
    QImage image = Picture();
    EXPECT_TRUE(RowsIn(image, ColumnOf(2), kRed).empty());
    EXPECT_EQ(RowsIn(image, ColumnOf(7), kRed).size(), static_cast<std::size_t>(kHeight));
    EXPECT_FAILS_WITH(data->SetMarker("N", std::numeric_limits<double>::quiet_NaN(), kRed, ""),
                      ErrorKind::InvalidArgument);
    EXPECT_FAILS_WITH(data->SetMarker("N", std::numeric_limits<double>::infinity(), kRed, ""),
                      ErrorKind::InvalidArgument);
    // Omitted through Invoke, the caption is empty.
    automation::invokeMethod(data.get(), id::SetMarker, {"N", 5.0, Variant(kBlue)});
    EXPECT_EQ(Read(*data, &tarvic::GraphicsDataDual::get_MarkerCount), 2);
    ASSERT_OK(data->DeleteMarker(Variant("m")));
    EXPECT_FAILS_WITH(data->DeleteMarker(Variant("m")), ErrorKind::NoSuchElement);
    image = Picture();
    EXPECT_TRUE(RowsIn(image, ColumnOf(7), kRed).empty());
    EXPECT_FALSE(RowsIn(image, ColumnOf(5), kBlue).empty());
}

// A sink that keeps each event with its arguments.
class RecordingSink final : public SinkStub {
public:
    HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID, std::uint16_t,
                   automation::DispParams& params, Variant*, automation::ExcepInfo*, std::uint32_t*) override
    {
        events.push_back({member, params.args});
        return automation::S_OK;
    }
    struct Event {
        automation::DISPID id;
        std::vector<Variant> args;
    };
    std::vector<Event> events;
};

void ClickAt(QWidget* widget, QPointF at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

TEST_F(DataFixture, PlotClickCarriesThePointOnThePlotsScale)
{
    RecordingSink sink;
    const auto source = control.as<automation::IEventSource>(automation::IID_IEventSource);
    std::uint32_t cookie = 0;
    ASSERT_OK(source->Advise(&sink, &cookie));
    // The centre of the pixel where x = 2.5 and y = 0.5 is drawn.
    ClickAt(impl().Widget(), QPointF(ColumnOf(2.5) + 0.7, RowOf(0.5) + 0.2));
    ASSERT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(sink.events[0].id, tarvic::events_dispid::Click);
    EXPECT_TRUE(sink.events[0].args.empty());
    EXPECT_EQ(sink.events[1].id, tarvic::graphics_data_events_dispid::PlotClick);
    ASSERT_EQ(sink.events[1].args.size(), 2u);
    const double x = sink.events[1].args[0].r8();
    const double y = sink.events[1].args[1].r8();
    EXPECT_NEAR(x, 2.5, 10.0 / (kWidth - 1) / 2);
    EXPECT_NEAR(y, 0.5, 2.0 / (kHeight - 1) / 2);
    // A marker placed there stands in the clicked column.
    ASSERT_OK(data->SetMarker("M", x, kRed, ""));
    EXPECT_FALSE(RowsIn(Picture(), ColumnOf(2.5), kRed).empty());

    // Outside the plot area only Click.
    ASSERT_OK(control->AddAxisY(-1, 1, 0.5, Variant::missing()));
    sink.events.clear();
    ClickAt(impl().Widget(), QPointF(2, 2));
    ASSERT_EQ(sink.events.size(), 1u);
    EXPECT_EQ(sink.events[0].id, tarvic::events_dispid::Click);
    ASSERT_OK(source->Unadvise(cookie));
}

TEST_F(DataFixture, SettingsAreSavedButNotTheSamples)
{
    ASSERT_OK(data->AddDataCurve("S21", std::vector<double>{1, 2}, std::vector<double>{3, 4}, kRed));
    ASSERT_OK(data->AddDataCurve("", std::vector<double>{1}, std::vector<double>{3}, 0));
    ASSERT_OK(control->AddAxisY(0, 1, 0.5, Variant::missing()));
    ASSERT_OK(data->SetCurveStyle(Variant("S21"), kBlue, 3, tarvic::DataPoints));
    ASSERT_OK(data->SetCurveAxisY(Variant("S21"), 1));
    ASSERT_OK(data->SetMarker("M", 1, kRed, "m"));
    automation::PropertyBag bag;
    ASSERT_OK(site->Save(bag));
    std::string text = bag.toText();
    EXPECT_NE(text.find("DataCurves"), std::string::npos);
    EXPECT_NE(text.find("DataCurve1Key"), std::string::npos);
    EXPECT_EQ(text.find("DataCurve2Key"), std::string::npos);  // the empty key is the default

    const ComPtr<tarvic::GraphicsDual> loaded(new chart::GraphicsControl());
    const auto loadedSite = loaded.as<automation::IControl>(automation::IID_IControl);
    ASSERT_OK(loadedSite->Load(bag));
    const auto loadedData = loaded.as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
    EXPECT_EQ(Read(*loadedData, &tarvic::GraphicsDataDual::get_DataCurveCount), 2);
    EXPECT_EQ(Read(*loadedData, &tarvic::GraphicsDataDual::get_MarkerCount), 0);
    std::int32_t points = -1;
    ASSERT_OK(loadedData->get_DataPointCount(Variant("s21"), &points));
    EXPECT_EQ(points, 0);
    automation::PropertyBag again;
    ASSERT_OK(loadedSite->Save(again));
    EXPECT_EQ(again.toText(), text);

    // A control without data curves saves what it always saved.
    ASSERT_OK(data->ClearData());
    automation::PropertyBag plain;
    ASSERT_OK(site->Save(plain));
    EXPECT_EQ(plain.toText().find("DataCurve"), std::string::npos);
}

TEST_F(DataFixture, AClosedControlsDataMembersFail)
{
    ASSERT_OK(data->AddDataCurve("A", std::vector<double>{1}, std::vector<double>{1}, 0));
    ASSERT_OK(site->Close());
    EXPECT_FAILS_WITH(data->AddDataCurve("B", {}, {}, 0), ErrorKind::AutomationError);
    EXPECT_FAILS_WITH(data->SetMarker("M", 1, 0, ""), ErrorKind::AutomationError);
    std::int16_t count = 0;
    EXPECT_FAILS_WITH(data->get_DataCurveCount(&count), ErrorKind::AutomationError);
}

} // namespace
} // namespace chart_test

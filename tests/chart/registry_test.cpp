// One run through the registry for each class, as a host uses them:
// register the built library, create Tarvic.Graphics by ProgID, call the
// default interface by DISPID and the curve and axis objects through their
// dual interfaces, then save the picture; create Tarvic.SmithChart from the
// same registration and draw a load with its circle and line.

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <QImage>

#include "automation/dispatch.h"
#include "automation/hosting.h"
#include "automation/registry.h"
#include "fixture.h"

namespace chart_test {
namespace {

namespace id = tarvic::graphics_dispid;
using automation::getProperty;
using automation::invokeMethod;
using automation::putProperty;

template <class I>
ComPtr<I> As(const Variant& object, const automation::Guid& iid)
{
    return ComPtr<automation::IDispatch>(object.dispatch()).as<I>(iid);
}

// A registry of this process's own: CTest runs each test as a process, in
// parallel, and one test must not delete the registry another is reading.
void RegisterInScratch()
{
    const std::filesystem::path scratch =
        std::filesystem::path(CHART_TEST_SCRATCH) / ("registry-" + std::to_string(::getpid()));
    std::filesystem::remove_all(scratch);
    std::filesystem::create_directories(scratch);
    ::setenv("VELMORA_REGISTRY", scratch.c_str(), 1);
    automation::registerServerLibrary(GRAPHICS_LIBRARY);
}

TEST(Registry, TheCalculatorsCallsBuildAChart)
{
    RegisterInScratch();
    const auto object = automation::createObject("Tarvic.Graphics");
    const auto host = object.as<automation::IControl>(automation::IID_IControl);
    const auto chart = object.as<automation::IDispatch>(automation::IID_IDispatch);
    ASSERT_TRUE(host && chart);
    automation::throwIfFailed(host->InitNew());
    automation::throwIfFailed(host->SetBounds(0, 0, 406, 122));

    putProperty(chart.get(), id::AutoDraw, Variant::boolean(false));
    putProperty(chart.get(), id::FrameVisible, Variant::boolean(true));
    invokeMethod(chart.get(), id::AddAxisX, {Variant(0.0), Variant(4.0), Variant(1.0)});
    const auto x = As<tarvic::AxisX>(getProperty(chart.get(), id::AxisX, {Variant(std::int16_t{1})}), tarvic::IID_AxisX);
    ASSERT_TRUE(x);
    automation::throwIfFailed(x->put_TextFormat("0.00"));
    automation::throwIfFailed(x->put_Label("L"));
    invokeMethod(chart.get(), id::AddAxisY, {Variant(0.0), Variant(2.0), Variant(1.0)});
    const auto y = As<tarvic::AxisY>(getProperty(chart.get(), id::AxisY, {Variant(std::int16_t{1})}), tarvic::IID_AxisY);
    ASSERT_TRUE(y);
    automation::throwIfFailed(y->put_Label("U"));
    invokeMethod(chart.get(), id::AddGraphic, {Variant("G1")});
    const auto curve = [&] {
        return As<tarvic::Graphic>(getProperty(chart.get(), id::Graphic, {Variant("G1")}), tarvic::IID_Graphic);
    };
    automation::throwIfFailed(curve()->GraphicScale(-12.56637061435916, 0, 12.56637061435916, 2));
    automation::throwIfFailed(curve()->put_Color(255));
    automation::throwIfFailed(curve()->put_Formula("(1+2* .33* cos(x- 0)+  .33^2)^0.5"));
    invokeMethod(chart.get(), id::DrawGraphics);

    EXPECT_EQ(getProperty(chart.get(), id::GraphicsCount).toI2(), 1);
    EXPECT_EQ(getProperty(chart.get(), id::AutoDraw).toBool(), runtime::VFalse);
    // An omitted curve name is the empty text: a second, unnamed curve.
    invokeMethod(chart.get(), id::AddGraphic);
    EXPECT_EQ(getProperty(chart.get(), id::GraphicsCount).toI2(), 2);
    try {
        invokeMethod(chart.get(), id::AddGraphic, {Variant("g1")});
        ADD_FAILURE() << "a duplicate key was accepted";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::DuplicateKey);
    }

    const auto picture = As<automation::IPictureDisp>(getProperty(chart.get(), id::Image), automation::IID_IPictureDisp);
    ASSERT_TRUE(picture);
    const std::filesystem::path png = std::filesystem::path(CHART_TEST_SCRATCH) / "voltage.png";
    automation::throwIfFailed(picture->SaveAsFile(png.string()));
    QImage saved(QString::fromStdString(png.string()));
    ASSERT_EQ(saved.width(), 406);
    ASSERT_EQ(saved.height(), 122);
    // Some pixel of the plot is the curve's red.
    bool red = false;
    for (int row = 0; row < saved.height() && !red; ++row)
        for (int column = 0; column < saved.width() && !red; ++column)
            red = saved.pixelColor(column, row) == QColor(255, 0, 0);
    EXPECT_TRUE(red);

    // A file is written whole or not at all: nothing that is not a regular
    // file, no name cut short at a NUL, and a failure is never S_OK.
    const struct {
        std::string path;
        ErrorKind kind;
    } refused[] = {
        {"/dev/full", ErrorKind::InvalidArgument},
        {png.string() + std::string(1, '\0') + ".txt", ErrorKind::InvalidArgument},
        {(png.parent_path() / "no such folder" / "x.png").string(), ErrorKind::FileAccess},
    };
    for (const auto& r : refused) {
        std::filesystem::remove(png);
        EXPECT_FAILS_WITH(picture->SaveAsFile(r.path), r.kind);
        EXPECT_FALSE(std::filesystem::exists(png)) << r.path;
    }

    automation::throwIfFailed(host->Close());
}

TEST(Registry, ASmithChartFromTheSameLibraryDrawsALoadAndItsLine)
{
    RegisterInScratch();
    namespace smith = tarvic::smith_dispid;
    const auto object = automation::createObject(tarvic::kSmithChartProgId);
    const auto host = object.as<automation::IControl>(automation::IID_IControl);
    const auto chart = object.as<tarvic::SmithChartDual>(tarvic::IID_SmithChartDual);
    ASSERT_TRUE(host && chart);
    automation::throwIfFailed(host->InitNew());
    automation::throwIfFailed(host->SetBounds(0, 0, 400, 400));

    putProperty(chart.get(), smith::AutoDraw, Variant::boolean(false));
    putProperty(chart.get(), smith::Z0, Variant(75.0));
    invokeMethod(chart.get(), smith::AddCircle, {Variant("S"), Variant(0.5), Variant(runtime::rgb(0, 0, 255))});
    invokeMethod(chart.get(), smith::AddArc,
                 {Variant("L"), Variant(225.0), Variant(0.0), Variant(0.3), Variant(1.0),
                  Variant(runtime::rgb(0, 160, 0))});
    invokeMethod(chart.get(), smith::AddPoint,
                 {Variant("Zн"), Variant(75.0), Variant(0.0), Variant(runtime::rgb(255, 0, 0)), Variant("Zн")});
    // The dual interface reaches the same object.
    automation::throwIfFailed(chart->AddPoint("", 0, 0, runtime::rgb(255, 0, 255), ""));
    invokeMethod(chart.get(), smith::DrawChart);
    EXPECT_EQ(getProperty(chart.get(), smith::PointsCount).toI2(), 2);
    try {
        invokeMethod(chart.get(), smith::AddPoint, {Variant("zН"), Variant(-1.0), Variant(0.0), Variant(0)});
        ADD_FAILURE() << "a point outside the chart was accepted";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::InvalidArgument);
    }

    const auto picture =
        As<automation::IPictureDisp>(getProperty(chart.get(), smith::Image), automation::IID_IPictureDisp);
    ASSERT_TRUE(picture);
    const std::filesystem::path png = std::filesystem::path(CHART_TEST_SCRATCH) / "smith.png";
    automation::throwIfFailed(picture->SaveAsFile(png.string()));
    const QImage saved(QString::fromStdString(png.string()));
    ASSERT_EQ(saved.size(), QSize(400, 400));
    // The matched load sits at the centre.
    EXPECT_EQ(saved.pixelColor(200, 200), QColor(255, 0, 0));
    automation::throwIfFailed(host->Close());
}

} // namespace
} // namespace chart_test

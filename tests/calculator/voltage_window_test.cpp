// The voltage window as the chart control sees it: what its load handler
// left in the control, read back through automation, and the curve it
// draws, read off the control's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "automation/picture.h"
#include "automation/variant.h"
#include "calculator/windows/about_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/voltage_window.h"
#include "chart/tarvic_graphics.h"
#include "runtime/automation_types.h"
#include "separator.h"
#include "toolkit/handler.h"
#include "toolkit/text_box.h"
#include "toolkit/units.h"

namespace calculator {
namespace {

using automation::ComPtr;
using automation::getProperty;
using automation::IDispatch;
using automation::Variant;
namespace dispid = tarvic::graphics_dispid;

constexpr double kPi = 3.14159265358979;
constexpr std::int32_t kRed = 255;
constexpr std::int32_t kFrameGrey = 0xC0C0C0;
constexpr std::int32_t kBlack = 0;

ComPtr<IDispatch> chartObject(automation::DISPID member, const Variant& key)
{
    return ComPtr<IDispatch>(getProperty(Form1Window().Graphics1(), member, {key}).dispatch());
}

ComPtr<tarvic::Graphic> curveG1()
{
    ComPtr<tarvic::Graphic> curve = chartObject(dispid::Graphic, Variant("G1")).as<tarvic::Graphic>(tarvic::IID_Graphic);
    EXPECT_TRUE(curve) << "curve G1 does not answer the Graphic interface";
    return curve;
}

std::string curveFormula()
{
    std::string formula;
    if (ComPtr<tarvic::Graphic> curve = curveG1()) {
        EXPECT_EQ(curve->get_Formula(&formula), automation::S_OK);
    }
    return formula;
}

// The control's picture, copied out pixel by pixel.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::int32_t> pixels;

    std::int32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }

    // Only the curve's pixels: the axis texts follow the user's decimal
    // separator, the curve must not.
    std::vector<bool> red() const
    {
        std::vector<bool> mask(pixels.size());
        std::transform(pixels.begin(), pixels.end(), mask.begin(), [](std::int32_t c) { return c == kRed; });
        return mask;
    }
};

Picture chartPicture()
{
    Picture picture;
    const Variant image = getProperty(Form1Window().Graphics1(), dispid::Image);
    ComPtr<automation::IPictureDisp> disp =
        ComPtr<IDispatch>(image.dispatch()).as<automation::IPictureDisp>(automation::IID_IPictureDisp);
    if (!disp) {
        ADD_FAILURE() << "Image is not a picture";
        return picture;
    }
    std::int32_t width = 0;
    std::int32_t height = 0;
    EXPECT_EQ(disp->get_Width(&width), automation::S_OK);
    EXPECT_EQ(disp->get_Height(&height), automation::S_OK);
    picture.width = width;
    picture.height = height;
    picture.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (std::int32_t y = 0; y < height; ++y)
        for (std::int32_t x = 0; x < width; ++x)
            EXPECT_EQ(disp->Pixel(x, y, &picture.pixels[static_cast<std::size_t>(y * width + x)]), automation::S_OK);
    return picture;
}

// The plot area as the picture shows it: the frame's grey top edge runs
// from the column after the Y axis line to the last plot column, and the
// first X axis line lies on the bottom plot row.
struct PlotArea {
    int left = 0, right = 0, top = 0, bottom = 0;

    // The curve spans x from -4 pi to 4 pi and y from 0 to 2.
    double column(double x) const { return left + (x + 4 * kPi) / (8 * kPi) * (right - left); }
    double row(double y) const { return top + (2 - y) / 2 * (bottom - top); }
};

PlotArea plotArea(const Picture& picture)
{
    PlotArea area;
    const int centre = picture.width / 2;
    area.top = 0;
    while (area.top < picture.height && picture.at(centre, area.top) != kFrameGrey)
        ++area.top;
    if (area.top == picture.height) {
        ADD_FAILURE() << "no frame in the picture";
        return area;
    }
    area.left = centre;
    while (area.left > 0 && picture.at(area.left - 1, area.top) == kFrameGrey)
        --area.left;
    --area.left;
    EXPECT_EQ(picture.at(area.left, area.top), kBlack) << "the Y axis line stands on the plot's left edge";
    area.right = centre;
    while (area.right + 1 < picture.width && picture.at(area.right + 1, area.top) == kFrameGrey)
        ++area.right;
    area.bottom = area.top + 1;
    while (area.bottom < picture.height && picture.at(area.left + 1, area.bottom) != kBlack)
        ++area.bottom;
    return area;
}

// The highest red row of each plot column (-1 where there is none).
std::vector<int> curveTops(const Picture& picture, const PlotArea& area)
{
    std::vector<int> tops;
    for (int x = area.left; x <= area.right; ++x) {
        int top = -1;
        for (int y = area.top; y <= area.bottom && top < 0; ++y)
            if (picture.at(x, y) == kRed)
                top = y;
        tops.push_back(top);
    }
    return tops;
}

int highestRedRow(const Picture& picture, const PlotArea& area)
{
    const std::vector<int> tops = curveTops(picture, area);
    int highest = area.bottom + 1;
    for (int top : tops)
        if (top >= 0)
            highest = std::min(highest, top);
    return highest;
}

int lowestRedRow(const Picture& picture, const PlotArea& area)
{
    int lowest = -1;
    for (int x = area.left; x <= area.right; ++x)
        for (int y = area.top; y <= area.bottom; ++y)
            if (picture.at(x, y) == kRed)
                lowest = std::max(lowest, y);
    return lowest;
}

// The columns of the curve's maxima: the middle of each run of columns
// whose highest red pixel is within a row of the curve's highest one (the
// samples of one peak need not share its exact row).
std::vector<double> maximaColumns(const Picture& picture, const PlotArea& area)
{
    const std::vector<int> tops = curveTops(picture, area);
    const int highest = highestRedRow(picture, area);
    std::vector<double> maxima;
    int runStart = -1;
    for (int i = 0; i <= static_cast<int>(tops.size()); ++i) {
        const bool atPeak = i < static_cast<int>(tops.size()) && tops[static_cast<std::size_t>(i)] >= 0 &&
                            tops[static_cast<std::size_t>(i)] <= highest + 1;
        if (atPeak && runStart < 0)
            runStart = i;
        if (!atPeak && runStart >= 0) {
            const int runEnd = i - 1;
            // A run cut off by an edge of the plot has its peak on that edge.
            double middle = (runStart + runEnd) / 2.0;
            if (runStart == 0)
                middle = 0;
            else if (runEnd == static_cast<int>(tops.size()) - 1)
                middle = runEnd;
            maxima.push_back(area.left + middle);
            runStart = -1;
        }
    }
    return maxima;
}

class VoltageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousBox = toolkit::setMessageBoxHandler(
            [this](const std::string& prompt, int, const std::string&) { messages.push_back(prompt); });
        FormaWindow.Load();
        QApplication::processEvents();
    }

    void TearDown() override
    {
        FormaWindow.Unload();
        Form1Window.Unload();
        Form2Window.Unload();
        QApplication::processEvents();
        toolkit::setMessageBoxHandler(m_previousBox);
    }

    static Forma& forma() { return FormaWindow(); }

    static void type(Field field, const std::string& keys)
    {
        forma().textField(field).setText("");
        QTest::keyClicks(forma().textField(field).widget(), QString::fromStdString(keys));
    }
    static void typeAndEnter(Field field, const std::string& keys)
    {
        type(field, keys);
        QTest::keyClick(forma().textField(field).widget(), Qt::Key_Return);
    }

    test::ScopedSeparator comma{','};
    std::vector<std::string> messages;

private:
    toolkit::MessageBoxHandler m_previousBox;
};

TEST_F(VoltageWindowTest, LoadHandlerLeavesTheChartSetUp)
{
    IDispatch* chart = Form1Window().Graphics1();
    EXPECT_EQ(getProperty(chart, dispid::AxisXCount).toI2(), 1);
    EXPECT_EQ(getProperty(chart, dispid::AxisYCount).toI2(), 1);
    EXPECT_EQ(getProperty(chart, dispid::GraphicsCount).toI2(), 1);
    EXPECT_EQ(getProperty(chart, dispid::FrameVisible).toBool(), runtime::VTrue);
    EXPECT_EQ(getProperty(chart, dispid::AutoDraw).toBool(), runtime::VFalse);

    const ComPtr<IDispatch> axisX = chartObject(dispid::AxisX, Variant(std::int16_t{1}));
    EXPECT_EQ(getProperty(axisX.get(), tarvic::axisx_dispid::ScaleLeft).toR8(), 0);
    EXPECT_EQ(getProperty(axisX.get(), tarvic::axisx_dispid::ScaleRight).toR8(), 4);
    EXPECT_EQ(getProperty(axisX.get(), tarvic::axisx_dispid::dx).toR8(), 1);
    EXPECT_EQ(getProperty(axisX.get(), tarvic::axisx_dispid::TextFormat).toBStr(), "0.00");
    EXPECT_EQ(getProperty(axisX.get(), tarvic::axisx_dispid::Label).toBStr(), "L");

    const ComPtr<IDispatch> axisY = chartObject(dispid::AxisY, Variant(std::int16_t{1}));
    EXPECT_EQ(getProperty(axisY.get(), tarvic::axisy_dispid::ScaleBottom).toR8(), 0);
    EXPECT_EQ(getProperty(axisY.get(), tarvic::axisy_dispid::ScaleTop).toR8(), 2);
    EXPECT_EQ(getProperty(axisY.get(), tarvic::axisy_dispid::dy).toR8(), 1);
    EXPECT_EQ(getProperty(axisY.get(), tarvic::axisy_dispid::Label).toBStr(), "U");

    const ComPtr<IDispatch> curve = chartObject(dispid::Graphic, Variant("G1"));
    EXPECT_EQ(getProperty(curve.get(), tarvic::graphic_dispid::ScaleLeft).toR8(), -12.56637061435916);
    EXPECT_EQ(getProperty(curve.get(), tarvic::graphic_dispid::ScaleRight).toR8(), 12.56637061435916);
    EXPECT_EQ(getProperty(curve.get(), tarvic::graphic_dispid::ScaleBottom).toR8(), 0);
    EXPECT_EQ(getProperty(curve.get(), tarvic::graphic_dispid::ScaleTop).toR8(), 2);
    EXPECT_EQ(getProperty(curve.get(), tarvic::graphic_dispid::Color).toI4(), kRed);

    // The control's surface is the control's own size.
    const Picture picture = chartPicture();
    EXPECT_EQ(picture.width, toolkit::twipsToPixelsX(Form1Window().ScaleWidth()));
    EXPECT_EQ(picture.height, toolkit::twipsToPixelsY(Form1Window().ScaleHeight()));
    EXPECT_EQ(picture.width, Form1Window().clientArea()->width());
    EXPECT_EQ(picture.height, Form1Window().clientArea()->height());
}

TEST_F(VoltageWindowTest, StartUpPlotIsTheFlatLineOfAMatchedLoad)
{
    const Picture picture = chartPicture();
    const PlotArea area = plotArea(picture);
    const std::vector<int> tops = curveTops(picture, area);
    for (std::size_t i = 0; i < tops.size(); ++i)
        EXPECT_NEAR(tops[i], area.row(1), 1) << "column " << area.left + static_cast<int>(i);
}

TEST_F(VoltageWindowTest, RefreshPutsTheFormulaOfTheCurrentReflection)
{
    const struct {
        double ku, phi;
        const char* formula;
    } cases[] = {
        {0, 0, "(1+2* 0* cos(x- 0)+  0^2)^0.5"},
        {0.3333, 0, "(1+2* .33* cos(x- 0)+  .33^2)^0.5"},
        {0.4472, 1.1071, "(1+2* .45* cos(x- 1.11)+  .45^2)^0.5"},
        {0.5, -0.7854, "(1+2* .5* cos(x--.79)+  .5^2)^0.5"},
        {1, 3.1416, "(1+2* 1* cos(x- 3.14)+  1^2)^0.5"},
    };
    for (const auto& c : cases) {
        Form1Window().gr(c.ku, c.phi);
        EXPECT_EQ(Form1Window().formulaText(), c.formula) << c.ku << ", " << c.phi;
        EXPECT_EQ(curveFormula(), c.formula) << c.ku << ", " << c.phi;
    }
}

TEST_F(VoltageWindowTest, LoadOfTwiceTheLineImpedanceOscillatesAThirdAboutOne)
{
    typeAndEnter(Field::Text1, "100");
    ASSERT_TRUE(messages.empty());
    EXPECT_EQ(curveFormula(), "(1+2* .33* cos(x- 0)+  .33^2)^0.5");

    const Picture picture = chartPicture();
    const PlotArea area = plotArea(picture);
    EXPECT_NEAR(highestRedRow(picture, area), area.row(1 + 1.0 / 3), 1.5);
    EXPECT_NEAR(lowestRedRow(picture, area), area.row(1 - 1.0 / 3), 1.5);

    const std::vector<double> maxima = maximaColumns(picture, area);
    const double expected[] = {-4 * kPi, -2 * kPi, 0, 2 * kPi, 4 * kPi};
    ASSERT_EQ(maxima.size(), std::size(expected));
    for (std::size_t i = 0; i < maxima.size(); ++i)
        EXPECT_NEAR(maxima[i], area.column(expected[i]), 2) << "maximum at x = " << expected[i];
}

TEST_F(VoltageWindowTest, NegativePhaseShiftsTheMaximaLeftUnderEitherSeparator)
{
    std::vector<std::vector<bool>> curves;
    for (const char separator : {',', '.'}) {
        const test::ScopedSeparator scoped(separator);
        // A matched load first, so that each picture is drawn anew; the
        // reactance field still holds a text of the other separator.
        type(Field::Text2, "0");
        typeAndEnter(Field::Text1, "50");
        type(Field::Text5, test::withSeparator("0,5", separator));
        typeAndEnter(Field::Text7, "-45");
        ASSERT_TRUE(messages.empty()) << separator << ": " << (messages.empty() ? "" : messages.front());
        EXPECT_EQ(Form1Window().formulaText(), "(1+2* .5* cos(x--.79)+  .5^2)^0.5") << separator;

        const Picture picture = chartPicture();
        const PlotArea area = plotArea(picture);
        // cos(x - phi) peaks at x = phi + 2 pi k; phi rounds to -0.79.
        const std::vector<double> maxima = maximaColumns(picture, area);
        const double phi = -0.79;
        const double expected[] = {phi - 2 * kPi, phi, phi + 2 * kPi, phi + 4 * kPi};
        ASSERT_EQ(maxima.size(), std::size(expected)) << separator;
        for (std::size_t i = 0; i < maxima.size(); ++i)
            EXPECT_NEAR(maxima[i], area.column(expected[i]), 2) << "maximum at x = " << expected[i];
        EXPECT_LT(maxima[1], area.column(0) - 5) << "the central maximum stands left of the centre";
        curves.push_back(picture.red());
    }
    EXPECT_TRUE(curves[0] == curves[1]) << "the curve depends on the decimal separator";
}

TEST_F(VoltageWindowTest, ReopenedWindowShowsTheCurveOfTheCurrentReflection)
{
    const struct {
        const char* how;
        void (*close)();
    } closings[] = {
        {"unloaded", [] { Form1Window.Unload(); }},
        {"closed by its close button", [] { Form1Window().widget()->close(); }},
    };
    typeAndEnter(Field::Text1, "100");
    ASSERT_TRUE(messages.empty());
    const std::string formula = Form1Window().formulaText();
    const std::vector<bool> curve = chartPicture().red();
    for (const auto& closing : closings) {
        closing.close();
        ASSERT_FALSE(Form1Window.isLoaded()) << closing.how;
        // Only the docking timer brings it back here: nothing else refers to it.
        QTRY_VERIFY_WITH_TIMEOUT(Form1Window.isLoaded(), 1000);
        QApplication::processEvents();
        EXPECT_EQ(Form1Window().formulaText(), formula) << closing.how;
        EXPECT_EQ(curveFormula(), formula) << closing.how;
        EXPECT_EQ(getProperty(Form1Window().Graphics1(), dispid::AxisXCount).toI2(), 1)
            << closing.how << ": the new control is set up once";
        EXPECT_TRUE(chartPicture().red() == curve) << closing.how;
        EXPECT_TRUE(forma().Visible());
    }
}

} // namespace
} // namespace calculator

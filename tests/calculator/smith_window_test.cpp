// The chart window as the user meets it: opened from the menu, redrawn by
// every chain of the main window and of the line window, and a click on the
// chart entering the impedance under the pointer as the load.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QRect>
#include <QTest>
#include <QWidget>

#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "automation/dispatch.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/smith_window.h"
#include "chart/tarvic_graphics.h"
#include "runtime/number_text.h"
#include "program_test.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/text_box.h"

namespace calculator {
namespace {

namespace dispid = tarvic::smith_dispid;
using automation::Variant;

class SmithWindowTest : public test::ProgramTest {
protected:
    static QAction* chartMenuEntry() { return menuEntry("Круговая диаграмма"); }

    static Form4& openChart()
    {
        chartMenuEntry()->trigger();
        EXPECT_TRUE(Form4Window.isLoaded());
        return Form4Window();
    }

    static void enterLoad(int listIndex, const std::string& r, const std::string& x)
    {
        forma().impedanceList().setListIndex(listIndex);
        forma().textField(Field::Text2).setText(x);
        typeAndEnter(forma().textField(Field::Text1), r);
    }

    static std::int16_t count(automation::DISPID id)
    {
        return automation::getProperty(Form4Window().SmithChart1(), id).toI2();
    }

    // The chart's picture, through its published Image.
    static QImage picture()
    {
        const Variant image = automation::getProperty(Form4Window().SmithChart1(), dispid::Image);
        const auto pixels = automation::ComPtr<automation::IDispatch>(image.dispatch())
                                .as<automation::IPictureDisp>(automation::IID_IPictureDisp);
        std::int32_t width = 0, height = 0;
        automation::throwIfFailed(pixels->get_Width(&width));
        automation::throwIfFailed(pixels->get_Height(&height));
        QImage copy(width, height, QImage::Format_RGB32);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                std::int32_t colour = 0;
                automation::throwIfFailed(pixels->Pixel(x, y, &colour));
                copy.setPixelColor(x, y, QColor(runtime::redOf(colour), runtime::greenOf(colour),
                                                runtime::blueOf(colour)));
            }
        return copy;
    }

    // The middle of a dot of one colour, if there is one: of the pixels
    // whose four neighbours have its colour too, which a caption's thin
    // strokes in the same colour never have.
    static std::optional<QPointF> centreOf(const QImage& image, QColor colour)
    {
        const auto is = [&](int column, int row) { return image.pixelColor(column, row) == colour; };
        double x = 0, y = 0;
        int n = 0;
        for (int row = 1; row + 1 < image.height(); ++row)
            for (int column = 1; column + 1 < image.width(); ++column)
                if (is(column, row) && is(column - 1, row) && is(column + 1, row) && is(column, row - 1) &&
                    is(column, row + 1)) {
                    x += column + 0.5;
                    y += row + 0.5;
                    ++n;
                }
        if (n == 0)
            return std::nullopt;
        return QPointF(x / n, y / n);
    }

    // The unit circle's radius: the real axis runs along the middle row
    // from the rim's left end, and nothing else reaches further left there.
    static double rimRadius(const QImage& image)
    {
        const int row = image.height() / 2;
        for (int column = 0; column < image.width() / 2; ++column)
            if (image.pixelColor(column, row) != QColor(255, 255, 255))
                return image.width() / 2.0 - (column + 0.5);
        ADD_FAILURE() << "no axis on the middle row";
        return 0;
    }

    static void clickAt(QWidget* widget, QPoint at)
    {
        const QPointF position(at);
        QMouseEvent press(QEvent::MouseButtonPress, position, widget->mapToGlobal(position), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QMouseEvent release(QEvent::MouseButtonRelease, position, widget->mapToGlobal(position), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }

    static std::array<std::string, 7> fieldTexts()
    {
        std::array<std::string, 7> texts;
        for (int i = 0; i < 7; ++i)
            texts[static_cast<std::size_t>(i)] = forma().textField(static_cast<Field>(i + 1)).Text();
        return texts;
    }
};

const QColor kLoadRed(255, 0, 0);
const QColor kInputPurple(160, 0, 160);

TEST_F(SmithWindowTest, TheViewMenuOpensASquareToolWindowOnce)
{
    EXPECT_EQ(chartMenuEntry()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_FALSE(Form4Window.isLoaded()) << "the chart window waits for the menu";
    Form4& window = openChart();
    EXPECT_EQ(window.Caption(), "КРУГОВАЯ ДИАГРАММА");
    EXPECT_EQ(window.BorderStyle(), toolkit::BorderStyle::ToolWindow);
    EXPECT_FALSE(window.ShowInTaskbar());
    EXPECT_TRUE(window.Visible());
    EXPECT_EQ(window.ScaleWidth(), window.ScaleHeight());
    EXPECT_EQ(window.chartWidget()->width(), window.chartWidget()->height());
    chartMenuEntry()->trigger();
    EXPECT_EQ(Form4Window.ifLoaded(), &window) << "an open window is brought forward, not made anew";

    forma().widget()->close();
    QApplication::processEvents();
    EXPECT_FALSE(Form4Window.isLoaded()) << "closing the main window takes the chart window along";
}

TEST_F(SmithWindowTest, OpensBesideTheVoltageWindowOrBesideAnOpenLineWindow)
{
    forma().setLeft(3000);
    forma().setTop(1500);
    Form4& alone = openChart();
    EXPECT_EQ(alone.Left(), 3000 + forma().Width());
    EXPECT_EQ(alone.Top(), 1500 + 5370) << "level with the voltage window";
    alone.widget()->close();
    QApplication::processEvents();

    menuEntry("Линия и потери")->trigger();
    Form3& line = Form3Window();
    Form4& beside = openChart();
    EXPECT_EQ(beside.Left(), line.Left() + line.Width()) << "the line window is taller than the main and voltage windows";
    EXPECT_EQ(beside.Top(), 1500);
}

TEST_F(SmithWindowTest, TypedLoadsAppearNormalisedToTheWaveImpedance)
{
    openChart();
    struct Case {
        int listIndex;
        const char* r;
        const char* x;
        double gammaRe, gammaIm;  // where the load must stand
    };
    const Case cases[] = {
        {1, "75", "0", 0, 0},             // matched on the 75 ohm line
        {0, "100", "0", 1.0 / 3, 0},      // a third of the radius right of the centre
        {0, "50", "50", 0.2, 0.4},        // on the r = 1 circle, upper half
        {2, "50", "-100", 1.0 / 13, -8.0 / 13},  // 100 ohm line: 0.5 - j1
    };
    for (const Case& c : cases) {
        enterLoad(c.listIndex, c.r, c.x);
        EXPECT_EQ(automation::getProperty(Form4Window().SmithChart1(), dispid::Z0).toR8(),
                  forma().line.z0) << c.r << " " << c.x;
        const QImage image = picture();
        const double radius = rimRadius(image);
        const auto load = centreOf(image, kLoadRed);
        ASSERT_TRUE(load) << c.r << " " << c.x;
        EXPECT_NEAR(load->x(), image.width() / 2.0 + c.gammaRe * radius, 1.5) << c.r << " " << c.x;
        EXPECT_NEAR(load->y(), image.height() / 2.0 - c.gammaIm * radius, 1.5) << c.r << " " << c.x;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SmithWindowTest, TheLineWindowsLengthDrawsTheArcAndTheInputPoint)
{
    openChart();
    enterLoad(0, "100", "0");
    // The designed line: 1 m at 100 MHz with k 0.66, about half a wavelength.
    EXPECT_EQ(count(dispid::CirclesCount), 1);
    EXPECT_EQ(count(dispid::ArcsCount), 1);
    EXPECT_EQ(count(dispid::PointsCount), 2);

    Form3& line = Form3Window();
    // A quarter wave (the wavelength in the line is 1,9786 m): Z in = 2500 / 100.
    line.inputField(LineField::Text2).setText("0,4947");
    typeAndEnter(line.inputField(LineField::Text4), "0");
    const QImage quarter = picture();
    const double radius = rimRadius(quarter);
    const auto input = centreOf(quarter, kInputPurple);
    ASSERT_TRUE(input);
    const double gammaIn = -1.0 / 3;  // (25 - 50) / (25 + 50)
    EXPECT_NEAR(input->x(), quarter.width() / 2.0 + gammaIn * radius, 1.5);
    EXPECT_NEAR(input->y(), quarter.height() / 2.0, 1.5);

    // A line of no length has no arc and no input point.
    typeAndEnter(line.inputField(LineField::Text2), "0");
    EXPECT_EQ(count(dispid::ArcsCount), 0);
    EXPECT_EQ(count(dispid::PointsCount), 1);
    EXPECT_FALSE(centreOf(picture(), kInputPurple));
    EXPECT_TRUE(messages.empty());
}

TEST_F(SmithWindowTest, AClickEntersTheImpedanceUnderThePointerAsTyping)
{
    Form4& window = openChart();
    enterLoad(0, "50", "0");
    const QImage before = picture();
    const double radius = rimRadius(before);
    // Where 150 + j0 stands on the 50 ohm chart: half the radius right.
    const QPoint pointer(static_cast<int>(std::floor(before.width() / 2.0 + radius / 2)), before.height() / 2);
    clickAt(window.chartWidget(), pointer);
    ASSERT_TRUE(messages.empty()) << messages.front();

    const std::array<std::string, 7> clicked = fieldTexts();
    const double r = runtime::parseNumber(clicked[0]).value();
    EXPECT_NEAR(r, 150, 3);
    EXPECT_EQ(forma().parameters.rn, runtime::parseNumber(clicked[0]).value());
    EXPECT_NEAR(forma().parameters.ku, 0.5, 0.01);
    // The chain redrew the chart: the load is under the pointer now.
    const auto load = centreOf(picture(), kLoadRed);
    ASSERT_TRUE(load);
    EXPECT_NEAR(load->x(), pointer.x() + 0.5, 1.5);
    EXPECT_NEAR(load->y(), pointer.y() + 0.5, 1.5);

    // Typing the same texts and pressing Enter gives the same fields.
    enterLoad(0, "50", "0");
    forma().textField(Field::Text2).setText(clicked[1]);
    typeAndEnter(forma().textField(Field::Text1), clicked[0]);
    EXPECT_EQ(fieldTexts(), clicked);

    // Off the chart nothing is entered.
    clickAt(window.chartWidget(), {1, 1});
    EXPECT_EQ(fieldTexts(), clicked);
}

TEST_F(SmithWindowTest, AClickRightAfterAListChangeEntersWhatLiesUnderThePointer)
{
    Form4& window = openChart();
    enterLoad(4, "50", "0");  // 300 ohm
    const std::array<std::string, 7> fields = fieldTexts();
    choose(forma().impedanceList(), 1);  // 75 ohm, no chain yet
    EXPECT_EQ(fieldTexts(), fields) << "the main window's fields stay";
    EXPECT_EQ(automation::getProperty(window.SmithChart1(), dispid::Z0).toR8(), 75) << "the grid follows at once";

    const QImage chart = picture();
    const double radius = rimRadius(chart);
    const QPoint pointer(static_cast<int>(std::floor(chart.width() / 2.0 + radius / 2)), chart.height() / 2);
    clickAt(window.chartWidget(), pointer);
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_NEAR(runtime::parseNumber(fieldTexts()[0]).value(), 225, 5) << "|Gamma| 1/2 on 75 ohm";
    const auto load = centreOf(picture(), kLoadRed);
    ASSERT_TRUE(load);
    EXPECT_NEAR(load->x(), pointer.x() + 0.5, 1.5) << "the point lands under the pointer";
    EXPECT_NEAR(load->y(), pointer.y() + 0.5, 1.5);
}

TEST_F(SmithWindowTest, TheLineWindowOpenedAfterTheChartCoversItNot)
{
    forma().setLeft(3000);
    forma().setTop(1500);
    Form4& chart = openChart();
    menuEntry("Линия и потери")->trigger();
    Form3& line = Form3Window();
    const QRect chartFrame(chart.Left(), chart.Top(), chart.Width(), chart.Height());
    const QRect lineFrame(line.Left(), line.Top(), line.Width(), line.Height());
    EXPECT_FALSE(chartFrame.intersects(lineFrame));
    EXPECT_EQ(line.Left(), 3000 + forma().Width()) << "the line window keeps its place";
    EXPECT_EQ(chart.Left(), line.Left() + line.Width()) << "the chart moves beside it";
}

} // namespace
} // namespace calculator

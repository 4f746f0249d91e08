#include "chart/plot/qimage_surface.h"

#include <functional>

#include <QApplication>
#include <QMouseEvent>
#include <QPalette>

#include <gtest/gtest.h>

#include "chart/plot/chart_widget.h"
#include "chart/plot/rendering.h"
#include "recording_surface.h"

namespace chart {
namespace {

using test_support::Axis;
using test_support::CurveList;

QRgb Rgb(runtime::Colour colour)
{
    return qRgb(runtime::redOf(colour), runtime::greenOf(colour), runtime::blueOf(colour));
}

const QRgb kGrey = qRgb(192, 192, 192);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);

// A 60 x 40 surface with a plot area of 41 x 31 pixels at (10, 5); its
// bottom row is 35.
class QImageSurfaceTest : public ::testing::Test {
protected:
    QImageSurface surface;
    PlotLayout layout{10, 5, 9, 4, 41, 31};
    GridSettings grid;
    std::vector<AxisSettings> xAxes;
    std::vector<AxisSettings> yAxes;
    CurveList curves;

    void SetUp() override { surface.resize(60, 40); }
    void draw()
    {
        const AxisMeasures measures = MeasureAxes(xAxes, yAxes, surface);
        DrawGraphics(surface, {layout, measures, grid, xAxes, yAxes, curves});
    }
    QRgb pixel(int x, int y) const { return surface.image().pixel(x, y) | 0xFF000000U; }
    QRgb background() const { return Rgb(WindowBackgroundColour()); }
};

TEST_F(QImageSurfaceTest, ClearsToTheWindowBackground)
{
    EXPECT_EQ(surface.image().format(), QImage::Format_RGB32);
    EXPECT_EQ(surface.width(), 60);
    EXPECT_EQ(surface.height(), 40);
    EXPECT_EQ(background(), QApplication::palette().color(QPalette::Base).rgb());
    draw();
    for (int y = 0; y < 40; y += 7)
        for (int x = 0; x < 60; x += 7)
            ASSERT_EQ(pixel(x, y), background()) << x << ", " << y;
}

TEST_F(QImageSurfaceTest, DrawsTheFrameOnTheEdgesOfThePlotArea)
{
    grid.m_FrameVisible = runtime::VTrue;
    draw();
    EXPECT_EQ(pixel(10, 20), kGrey);
    EXPECT_EQ(pixel(50, 20), kGrey);
    EXPECT_EQ(pixel(30, 5), kGrey);
    EXPECT_EQ(pixel(30, 35), kGrey);
    EXPECT_EQ(pixel(30, 20), background());
    EXPECT_EQ(pixel(51, 20), background());
    EXPECT_EQ(pixel(30, 36), background());
}

TEST_F(QImageSurfaceTest, DrawsGridLinesEveryStep)
{
    grid.m_GridVisible = runtime::VTrue;
    grid.m_Griddx = 10;
    grid.m_Griddy = 10;
    draw();
    // Columns 10, 30, 50; rows 35, 20, 5.
    EXPECT_EQ(pixel(30, 12), kGrey);
    EXPECT_EQ(pixel(22, 20), kGrey);
    EXPECT_EQ(pixel(22, 12), background());
}

TEST_F(QImageSurfaceTest, DrawsAxesAndTextsInBlack)
{
    yAxes = {Axis(0, 1, 1)};
    xAxes = {Axis(0, 1, 1)};
    draw();
    EXPECT_EQ(pixel(10, 15), kBlack);
    EXPECT_EQ(pixel(30, 35), kBlack);
    EXPECT_EQ(pixel(8, 35), kBlack) << "tick";
    // The text "1" of the Y axis ends 5 columns left of the axis line,
    // centred on the top row.
    int dark = 0;
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 6; ++x)
            if (qGray(pixel(x, y)) < 128)
                ++dark;
    EXPECT_GT(dark, 3);
}

TEST_F(QImageSurfaceTest, DrawsACurveInItsColourOverTheGrid)
{
    grid.m_GridVisible = runtime::VTrue;
    grid.m_Griddx = 10;
    grid.m_Griddy = 10;
    curves.curves = {{true, runtime::rgb(255, 0, 0), std::vector<double>(41, 20)}};
    draw();
    EXPECT_EQ(pixel(25, 20), kRed);
    EXPECT_EQ(pixel(30, 20), kRed);
    EXPECT_EQ(pixel(25, 21), background());
}

TEST_F(QImageSurfaceTest, NeverPaintsOnAPictureAlreadyHandedOut)
{
    const QImage handedOut = surface.image();
    surface.setDrawColor(runtime::rgb(255, 0, 0));
    surface.line({0, 0}, {59, 0});
    EXPECT_EQ(handedOut.pixel(5, 0) | 0xFF000000U, background());
    EXPECT_EQ(pixel(5, 0), kRed);
}

TEST_F(QImageSurfaceTest, MeasuresTextsInOneFixedFont)
{
    EXPECT_GT(surface.textWidth("0"), 0);
    EXPECT_FLOAT_EQ(surface.textWidth("00"), 2 * surface.textWidth("0"));
    EXPECT_EQ(surface.textWidth(""), 0);
    EXPECT_GT(surface.textHeight("0"), 5);
    EXPECT_EQ(surface.textHeight(""), surface.textHeight("0,25"));
}

// The surface fills horizontal lines and draws rectangles as four lines;
// the pixels must stay those of Qt's own aliased lines and outlines.
QImage QtDrawn(int width, int height, const std::function<void(QPainter&)>& draw)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Rgb(WindowBackgroundColour()));
    QPainter painter(&image);
    painter.setClipRect(image.rect());
    QPen pen(QColor(0, 0, 0));
    pen.setWidth(0);
    pen.setCosmetic(true);
    painter.setPen(pen);
    draw(painter);
    painter.end();
    return image;
}

TEST(QImageSurface, CoversThePixelsOfQtsLinesAndOutlines)
{
    QImageSurface surface;
    for (float x1 = -2; x1 < 3; x1 += 0.375F) {
        for (float length = 1; length < 6; length += 0.625F) {
            for (float y = -0.5F; y < 3; y += 0.3F) {
                surface.resize(12, 4);
                surface.line({x1, y}, {x1 + length, y}, 0);
                const QImage expected = QtDrawn(12, 4, [&](QPainter& p) {
                    p.drawLine(QPointF(x1, y), QPointF(x1 + length, y));
                });
                ASSERT_EQ(surface.image(), expected) << x1 << " + " << length << " at " << y;
                surface.resize(12, 4);
                surface.line({x1 + length, y}, {x1, y}, 0);
                ASSERT_EQ(surface.image(), expected) << "right to left";
            }
        }
    }
    surface.resize(20, 20);
    surface.rectangle({3, 2}, {15, 17}, 0);
    EXPECT_EQ(surface.image(), QtDrawn(20, 20, [](QPainter& p) { p.drawRect(QRectF(3, 2, 12, 15)); }));
}

TEST(QImageSurface, DrawsNothingOnAnEmptyImage)
{
    QImageSurface surface;
    surface.resize(0, 10);
    EXPECT_EQ(surface.width(), 0);
    surface.clear();
    surface.line({0, 0}, {5, 5});
    surface.text({0, 0}, "1");
    EXPECT_TRUE(surface.image().isNull());
}

class ChartWidgetTest : public ::testing::Test {
protected:
    ChartWidget widget;
    int resizes = 0;
    int clicks = 0;

    void SetUp() override
    {
        widget.onResize = [this] { ++resizes; };
        widget.onClick = [this] { ++clicks; };
        widget.resize(120, 80);
        widget.show();
    }
    void mouse(QEvent::Type type, QPointF at, Qt::MouseButton button)
    {
        const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::NoButton;
        QMouseEvent event(type, at, widget.mapToGlobal(at), button, held, Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    }
};

TEST_F(ChartWidgetTest, GivesTheSurfaceItsSizeBeforeReportingTheResize)
{
    int widthSeen = 0;
    widget.onResize = [&] { widthSeen = static_cast<int>(widget.surface().width()); };
    widget.resize(200, 90);
    EXPECT_EQ(widthSeen, 200);
    EXPECT_EQ(widget.surface().height(), 90);
}

TEST_F(ChartWidgetTest, ReportsALeftClickThatEndsInsideIt)
{
    EXPECT_GE(resizes, 1);
    struct Case {
        Qt::MouseButton button;
        QPointF releasedAt;
        int clicks;
    };
    const Case cases[] = {
        {Qt::LeftButton, {10, 10}, 1},
        {Qt::LeftButton, {130, 10}, 0},
        {Qt::RightButton, {10, 10}, 0},
    };
    for (const Case& c : cases) {
        clicks = 0;
        mouse(QEvent::MouseButtonPress, {5, 5}, c.button);
        mouse(QEvent::MouseButtonRelease, c.releasedAt, c.button);
        EXPECT_EQ(clicks, c.clicks) << c.releasedAt.x();
    }
    clicks = 0;
    mouse(QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton);
    EXPECT_EQ(clicks, 0) << "a release without a press";
}

TEST_F(ChartWidgetTest, ShowsThePictureWithChildWidgetsAbove)
{
    widget.surface().setDrawColor(runtime::rgb(0, 0, 255));
    widget.surface().line({0, 50}, {119, 50});
    QWidget child(&widget);
    child.setGeometry(0, 0, 20, 20);
    QPalette palette = child.palette();
    palette.setColor(QPalette::Window, Qt::red);
    child.setPalette(palette);
    child.setAutoFillBackground(true);
    child.show();
    const QImage shown = widget.grab().toImage();
    EXPECT_EQ(shown.pixel(60, 50) | 0xFF000000U, qRgb(0, 0, 255));
    EXPECT_EQ(shown.pixel(10, 10) | 0xFF000000U, kRed);
}

} // namespace
} // namespace chart

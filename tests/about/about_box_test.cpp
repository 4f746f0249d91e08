// The About box: what it shows, how it closes and what its links open. Each
// test drives the box from a timer while its modal loop runs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "automation/hresult.h"
#include "chart/about/about_box.h"
#include "chart/graphics/control.h"
#include "chart/about/web_label.h"
#include "tests/about/helpers.h"
#include "toolkit/label.h"

namespace about_test {
namespace {

using chart::AboutBox;
using chart::Form1;

class AboutBoxTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        AboutBox().Unload();
        DestroyUnloadedForms();
        EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
    }

    static void DestroyUnloadedForms() { QCoreApplication::processEvents(); }

    // Shows the box modally through show, runs whileOpen in its modal loop
    // and tells whether the modal call ended by itself. A box that does not
    // close is unloaded after a while, so a fault cannot hang the tests.
    bool RunModal(const std::function<void(Form1&)>& whileOpen,
                  const std::function<void()>& show = [] { chart::ShowAboutBox(); })
    {
        bool forced = false;
        QTimer::singleShot(0, [&] {
            Form1* box = AboutBox().ifLoaded();
            if (!box) {
                ADD_FAILURE() << "the box is not loaded while it is shown";
                return;
            }
            whileOpen(*box);
        });
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            forced = true;
            AboutBox().Unload();
        });
        guard.start(10000);
        show();
        const bool closedItself = !forced && !AboutBox().isLoaded();
        DestroyUnloadedForms();
        return closedItself;
    }

    static void ClickChart(Form1& box) { Click(*box.Graphics1Window(), QPointF(5, 5)); }

    MessageRecorder messages;
    LinkRecorder links;
};

std::int16_t AxisCount(tarvic::GraphicsDual& chart, automation::HRESULT (tarvic::GraphicsDual::*count)(std::int16_t*))
{
    std::int16_t value = -1;
    automation::throwIfFailed((chart.*count)(&value));
    return value;
}

TEST_F(AboutBoxTest, ClickOnTheChartClosesTheBoxAndEndsTheModalCall)
{
    EXPECT_TRUE(RunModal(ClickChart));
}

TEST_F(AboutBoxTest, OpeningTwiceShowsTheSamePicture)
{
    std::vector<QImage> pictures;
    const auto lookAndClose = [&](Form1& box) {
        EXPECT_EQ(AxisCount(box.Graphics1(), &tarvic::GraphicsDual::get_AxisXCount), 1);
        EXPECT_EQ(AxisCount(box.Graphics1(), &tarvic::GraphicsDual::get_AxisYCount), 1);
        pictures.push_back(box.clientArea()->grab().toImage());
        ClickChart(box);
    };
    ASSERT_TRUE(RunModal(lookAndClose));
    ASSERT_TRUE(RunModal(lookAndClose));
    ASSERT_EQ(pictures.size(), 2u);
    EXPECT_GT(PixelsOf(pictures[0], Qt::black), 0);
    EXPECT_EQ(pictures[0], pictures[1]);
}

TEST_F(AboutBoxTest, ClickOnAHyperlinkOpensItsTargetAndLeavesTheBoxOpen)
{
    bool openAfterLinks = false;
    ASSERT_TRUE(RunModal([&](Form1& box) {
        Click(box.WebLabel1());
        Click(box.WebLabel2());
        openAfterLinks = AboutBox().isLoaded() && box.Visible();
        ClickChart(box);
    }));
    EXPECT_TRUE(openAfterLinks);
    EXPECT_EQ(links.opened, (std::vector<std::string>{"mailto:velmora@example.org", "https://velmora.example.org"}));
}

TEST_F(AboutBoxTest, HyperlinksShowTheAuthorAndTheWebAddress)
{
    ASSERT_TRUE(RunModal([](Form1& box) {
        EXPECT_EQ(box.Label1().Caption(), "Контрол для построения графиков");
        EXPECT_EQ(box.WebLabel1().Caption(), "Velmora");
        EXPECT_EQ(box.WebLabel1().LabelType(), 1);
        EXPECT_FALSE(box.WebLabel1().MouseIcon().isNull());
        EXPECT_EQ(box.WebLabel2().Caption(), box.WebLabel2().URL());
        EXPECT_EQ(box.WebLabel2().LabelType(), 0);
        EXPECT_TRUE(box.WebLabel2().MouseIcon().isNull());
        EXPECT_TRUE(box.WebLabel2().Font().underline);
        ClickChart(box);
    }));
}

TEST_F(AboutBoxTest, ControlsAboutMemberReturnsWhenTheBoxIsClosed)
{
    automation::ComPtr<tarvic::GraphicsDual> control(new chart::GraphicsControl());
    automation::HRESULT result = automation::E_FAIL;
    EXPECT_TRUE(RunModal(ClickChart, [&] { result = control->About(); }));
    EXPECT_EQ(result, automation::S_OK);
}

} // namespace
} // namespace about_test

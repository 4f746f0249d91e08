// The hyperlink label: hover colours, clicks, caption changes and its saved
// settings.
#include <gtest/gtest.h>

#include <QPixmap>
#include <memory>
#include <string>
#include <vector>

#include "chart/about/web_label.h"
#include "runtime/error.h"
#include "tests/about/helpers.h"
#include "toolkit/shell.h"

namespace about_test {
namespace {

using chart::WebLabel;

constexpr int kBlue = 0xFF0000;
constexpr int kGreen = 0xFF00;
constexpr int kRed = 0x0000FF;

class WebLabelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        form.resize(400, 200);
        label = MakeLabel("WebLabel1");
        label->setURL("velmora@example.org");
        form.show();
        notified.clear();
    }
    void TearDown() override { toolkit::releasePointer(label); }

    WebLabel* MakeLabel(const std::string& name)
    {
        auto* made = new WebLabel(&form, {name, {}, [this](const std::string& p) { notified.push_back(p); }});
        made->move(10, 10);
        made->InitProperties();
        made->show();
        return made;
    }

    QPointF Inside() const { return QPointF(label->width() / 2.0, label->height() / 2.0); }
    QPointF Outside() const { return QPointF(label->width() + 5, label->height() + 5); }

    QWidget form;
    WebLabel* label = nullptr;
    std::vector<std::string> notified;
    LinkRecorder links;
};

TEST_F(WebLabelTest, ShowsItsNameInTheLinkColourAndFitsIt)
{
    EXPECT_EQ(label->Caption(), "WebLabel1");
    EXPECT_TRUE(label->Font().underline);
    EXPECT_GT(PixelsOf(label->Picture(), Rgb(kBlue)), 0);
    EXPECT_FALSE(label->Hovering());
}

TEST_F(WebLabelTest, HoverTurnsGreenOnEnteringAndBlueOnLeaving)
{
    MoveTo(*label, Inside());
    EXPECT_TRUE(label->Hovering());
    EXPECT_TRUE(toolkit::hasPointerCapture(label));
    EXPECT_EQ(label->TextColour(), kGreen);
    EXPECT_GT(PixelsOf(label->Picture(), Rgb(kGreen)), 0);
    EXPECT_EQ(PixelsOf(label->Picture(), Rgb(kBlue)), 0);

    MoveTo(*label, Outside());
    EXPECT_FALSE(label->Hovering());
    EXPECT_FALSE(toolkit::hasPointerCapture(label));
    EXPECT_GT(PixelsOf(label->Picture(), Rgb(kBlue)), 0);
    EXPECT_EQ(PixelsOf(label->Picture(), Rgb(kGreen)), 0);
}

TEST_F(WebLabelTest, EdgesCountAsInsideAndOneStepBeyondAsOutside)
{
    const double w = label->width();
    const double h = label->height();
    struct Case {
        QPointF at;
        bool inside;
    };
    const std::vector<Case> cases{
        {{0, 0}, true},        {{w, h}, true},         {{w, 0}, true},        {{0, h}, true},
        {{w + 0.5, h}, false}, {{w, h + 0.5}, false}, {{-0.5, 0}, false},    {{0, -0.5}, false},
    };
    for (const Case& c : cases) {
        MoveTo(*label, Inside());
        MoveTo(*label, c.at);
        EXPECT_EQ(label->Hovering(), c.inside) << c.at.x() << "," << c.at.y();
        EXPECT_EQ(toolkit::hasPointerCapture(label), c.inside) << c.at.x() << "," << c.at.y();
    }
}

TEST_F(WebLabelTest, LinkColourSetWhileHoveringShowsAtOnceUntilTheNextHover)
{
    MoveTo(*label, Inside());
    label->setLinkColor(kRed);
    EXPECT_EQ(label->TextColour(), kRed);
    EXPECT_GT(PixelsOf(label->Picture(), Rgb(kRed)), 0);
    EXPECT_EQ(PixelsOf(label->Picture(), Rgb(kGreen)), 0);

    MoveTo(*label, Inside());
    EXPECT_EQ(label->TextColour(), kRed);

    MoveTo(*label, Outside());
    MoveTo(*label, Inside());
    EXPECT_EQ(label->TextColour(), kGreen);
}

TEST_F(WebLabelTest, HoverColourShowsFromTheNextHover)
{
    label->setHoverColor(kRed);
    EXPECT_EQ(label->TextColour(), kBlue);
    MoveTo(*label, Inside());
    EXPECT_EQ(label->TextColour(), kRed);
}

TEST_F(WebLabelTest, LongerCaptionGrowsTheLabelAndShowsOnlyTheNewText)
{
    const std::string longer = "velmora@example.org, a much longer caption";
    const int widthBefore = label->width();
    label->setCaption(longer);
    EXPECT_GT(label->width(), widthBefore);

    // A label that showed another text before shows exactly the same picture.
    WebLabel* other = MakeLabel("x");
    other->setCaption(longer);
    EXPECT_EQ(other->size(), label->size());
    EXPECT_EQ(other->Picture(), label->Picture());
}

TEST_F(WebLabelTest, ShorterCaptionShrinksTheLabel)
{
    const QSize before = label->size();
    label->setCaption("W");
    EXPECT_LT(label->width(), before.width());
    EXPECT_EQ(label->height(), before.height());
}

TEST_F(WebLabelTest, ClickOpensTheTargetOfItsType)
{
    struct Case {
        std::int32_t labelType;
        std::string url;
        std::string opened;
    };
    const std::vector<Case> cases{
        {1, "velmora@example.org", "mailto:velmora@example.org"},
        {0, "https://velmora.example.org", "https://velmora.example.org"},
        {2, "https://velmora.example.org/книга", "https://velmora.example.org/книга"},
    };
    for (const Case& c : cases) {
        links.opened.clear();
        label->setLabelType(c.labelType);
        label->setURL(c.url);
        Click(*label);
        EXPECT_EQ(links.opened, std::vector<std::string>{c.opened}) << c.labelType;
    }
}

TEST_F(WebLabelTest, ReleaseOutsideIsNoClick)
{
    QMouseEvent press(QEvent::MouseButtonPress, Inside(), Inside(), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, Outside(), Outside(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(label, &press);
    QCoreApplication::sendEvent(label, &release);
    EXPECT_TRUE(links.opened.empty());
}

TEST_F(WebLabelTest, EmptyUrlIgnoresClicksButStillHovers)
{
    label->setURL("");
    Click(*label);
    EXPECT_TRUE(links.opened.empty());
    MoveTo(*label, Inside());
    EXPECT_TRUE(label->Hovering());
}

TEST_F(WebLabelTest, HidingWhileHoveringGivesThePointerBack)
{
    MoveTo(*label, Inside());
    label->hide();
    EXPECT_FALSE(toolkit::hasPointerCapture(label));
    EXPECT_FALSE(label->Hovering());
    EXPECT_EQ(label->TextColour(), kBlue);
}

TEST_F(WebLabelTest, EverySetterNotifiesItsProperty)
{
    label->setCaption("a");
    label->setFont({"Arial", 10, true, false, true, 204});
    label->setLinkColor(kRed);
    label->setHoverColor(kRed);
    label->setURL("b");
    label->setMouseIcon(QPixmap());
    label->setLabelType(1);
    EXPECT_EQ(notified, (std::vector<std::string>{"Caption", "Font", "LinkColor", "HoverColor", "URL", "MouseIcon",
                                                   "LabelType"}));
}

TEST_F(WebLabelTest, UnknownSystemColourIsRefusedAndNothingChanges)
{
    try {
        label->setLinkColor(static_cast<runtime::Colour>(0x80000063u));
        FAIL() << "no error";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::InvalidArgument);
    }
    EXPECT_EQ(label->LinkColor(), kBlue);
    EXPECT_TRUE(notified.empty());
}

// --- saved settings --------------------------------------------------------

TEST_F(WebLabelTest, FreshLabelStoresOnlyItsCaptionAndUnderlinedFont)
{
    automation::PropertyBag bag;
    MakeLabel("WebLabel2")->WriteProperties(bag);
    EXPECT_EQ(bag.entries().size(), 2u);
    EXPECT_EQ(bag.read("Caption", automation::VarType::BStr, automation::Variant("")).bstr(), "WebLabel2");
    EXPECT_TRUE(bag.contains("Font"));
    EXPECT_FALSE(bag.contains("LabelType"));
    EXPECT_FALSE(bag.contains("MouseIcon"));
}

TEST_F(WebLabelTest, SavedSettingsReadBackIntoAnotherLabel)
{
    QPixmap pointer(32, 32);
    pointer.fill(Qt::red);
    label->setFont({"Tahoma", 9.75, true, true, true, 204});
    label->setLinkColor(kRed);
    label->setHoverColor(0x123456);
    label->setMouseIcon(pointer);
    label->setLabelType(1);
    automation::PropertyBag bag;
    label->WriteProperties(bag);

    WebLabel copy(&form, {"Other", {}, {}});
    copy.ReadProperties(automation::PropertyBag::fromText(bag.toText()));
    EXPECT_EQ(copy.Caption(), "WebLabel1");
    EXPECT_EQ(chart::fontText(copy.Font()), chart::fontText(label->Font()));
    EXPECT_EQ(copy.LinkColor(), kRed);
    EXPECT_EQ(copy.TextColour(), kRed);
    EXPECT_EQ(copy.HoverColor(), 0x123456);
    EXPECT_EQ(copy.URL(), "velmora@example.org");
    EXPECT_EQ(copy.MouseIcon().toImage().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(copy.LabelType(), 1);
}

TEST_F(WebLabelTest, LoadingAnEmptyBagGivesTheDefaults)
{
    WebLabel loaded(&form, {"Other", {"Arial", 12, false, false, false, 0}, {}});
    loaded.ReadProperties({});
    EXPECT_EQ(loaded.Caption(), "Label1");
    EXPECT_EQ(loaded.Font().name, "Arial");
    EXPECT_EQ(loaded.LinkColor(), kBlue);
    EXPECT_EQ(loaded.HoverColor(), kGreen);
    EXPECT_EQ(loaded.URL(), "");
    EXPECT_TRUE(loaded.MouseIcon().isNull());
    EXPECT_EQ(loaded.LabelType(), 0);
}

TEST_F(WebLabelTest, KeysMatchWithoutRegardToCase)
{
    automation::PropertyBag bag;
    bag.set("caption", automation::Variant("Автор"));
    bag.set("LABELTYPE", automation::Variant(std::int32_t{1}));
    bag.set("url", automation::Variant("a@example.org"));
    label->ReadProperties(bag);
    EXPECT_EQ(label->Caption(), "Автор");
    EXPECT_EQ(label->LabelType(), 1);
    EXPECT_EQ(label->URL(), "a@example.org");
}

TEST_F(WebLabelTest, MalformedSavedValuesEndTheLoadWithTheirKind)
{
    struct Case {
        const char* key;
        automation::Variant value;
        runtime::ErrorKind kind;
    };
    const std::vector<Case> cases{
        {"Font", automation::Variant("MS Sans Serif,big,0,0,1,204"), runtime::ErrorKind::TypeMismatch},
        {"Font", automation::Variant("8.25,0,0,1,204"), runtime::ErrorKind::TypeMismatch},
        {"LinkColor", automation::Variant("blue"), runtime::ErrorKind::TypeMismatch},
        {"MouseIcon", automation::Variant("not a picture!"), runtime::ErrorKind::InvalidArgument},
    };
    for (const Case& c : cases) {
        automation::PropertyBag bag;
        bag.set(c.key, c.value);
        try {
            label->ReadProperties(bag);
            ADD_FAILURE() << c.key << ": no error";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.key;
        }
    }
}

TEST(FontText, KeepsFamiliesWithCommasAndExactSizes)
{
    const automation::FontDescription font{"Odd, Family", 9.75, true, false, true, 204};
    EXPECT_EQ(chart::fontText(font), "Odd, Family,9.75,1,0,1,204");
    const automation::FontDescription back = chart::fontFromText(chart::fontText(font));
    EXPECT_EQ(back.name, font.name);
    EXPECT_EQ(back.size, font.size);
    EXPECT_EQ(back.bold, font.bold);
    EXPECT_EQ(back.underline, font.underline);
    EXPECT_EQ(back.charset, font.charset);
}

} // namespace
} // namespace about_test

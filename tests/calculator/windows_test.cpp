#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "calculator/windows/about_window.h"
#include "calculator/docking.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "calculator/windows/voltage_window.h"
#include "separator.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/text_box.h"
#include "toolkit/translations.h"

namespace calculator {
namespace {

struct ShownMessage {
    std::string prompt;
    int style;
    std::string title;
};

// The program as the user starts it, under the Russian locale, with the
// message box replaced by a recorder.
class WindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousBox = toolkit::setMessageBoxHandler(
            [this](const std::string& prompt, int style, const std::string& title) {
                messages.push_back({prompt, style, title});
            });
        FormaWindow.Load();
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
    static QWidget* fieldWidget(Field field) { return forma().textField(field).widget(); }
    static std::string shown(Field field) { return forma().textField(field).Text(); }

    // Replaces the field's text as a user would: empties it, then types.
    static void type(Field field, const char* keys)
    {
        forma().textField(field).setText("");
        QTest::keyClicks(fieldWidget(field), QString::fromUtf8(keys));
    }
    static void typeAndEnter(Field field, const char* keys)
    {
        type(field, keys);
        QTest::keyClick(fieldWidget(field), Qt::Key_Return);
    }

    static QAction* menuItem(const char* caption)
    {
        for (QAction* action : forma().widget()->findChildren<QAction*>())
            if (action->text() == QString::fromUtf8(caption))
                return action;
        ADD_FAILURE() << "no menu item \"" << caption << "\"";
        return nullptr;
    }

    static bool noWindowLeft()
    {
        return !FormaWindow.isLoaded() && !Form1Window.isLoaded() && !Form2Window.isLoaded();
    }

    test::ScopedSeparator comma{','};
    std::vector<ShownMessage> messages;

private:
    toolkit::MessageBoxHandler m_previousBox;
};

TEST_F(WindowsTest, StartsWithTheDesignedTextsAndBothWindowsShown)
{
    EXPECT_EQ(forma().Caption(), "РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ");
    EXPECT_EQ(forma().ScaleWidth(), 6090);
    EXPECT_EQ(forma().ScaleHeight(), 4710);
    const char* designed[] = {"50", "0", "1", "1", "0", "0", "0"};
    const int maxLength[] = {5, 6, 5, 5, 5, 5, 4};
    for (int i = 0; i < 7; ++i) {
        const toolkit::TextBox& box = forma().textField(static_cast<Field>(i + 1));
        EXPECT_EQ(box.Text(), designed[i]) << box.Name();
        EXPECT_EQ(box.MaxLength(), maxLength[i]) << box.Name();
        EXPECT_EQ(box.Alignment(), toolkit::Alignment::Right) << box.Name();
    }
    const toolkit::ComboBox& list = forma().impedanceList();
    ASSERT_EQ(list.ListCount(), 5);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.List(0), "50 Ω");
    EXPECT_EQ(list.ItemData(4), 300);
    EXPECT_EQ(forma().parameters.pi1, kProgramPi);
    EXPECT_TRUE(forma().Visible());
    ASSERT_TRUE(Form1Window.isLoaded());
    EXPECT_TRUE(Form1Window().Visible());
    EXPECT_EQ(Form1Window().Caption(), "График напряжения в линии");
    EXPECT_EQ(Form1Window().ScaleWidth(), 6090);
    EXPECT_EQ(Form1Window().ScaleHeight(), 1830);
    EXPECT_FALSE(Form2Window.isLoaded());
    EXPECT_EQ(forma().widget()->focusWidget(), fieldWidget(Field::Text1));
}

TEST_F(WindowsTest, EnterInAFieldRecomputesTheOthers)
{
    typeAndEnter(Field::Text1, "100");
    EXPECT_EQ(shown(Field::Text7), "0");
    EXPECT_EQ(shown(Field::Text5), "0,333");
    EXPECT_EQ(shown(Field::Text6), "0,111");
    EXPECT_EQ(shown(Field::Text4), "0,5");
    EXPECT_EQ(shown(Field::Text3), "2");

    // The list's new choice counts at the next Enter.
    forma().impedanceList().setListIndex(1);
    type(Field::Text7, "30");
    typeAndEnter(Field::Text3, "3");
    EXPECT_EQ(shown(Field::Text4), "0,333");
    EXPECT_EQ(shown(Field::Text5), "0,5");
    EXPECT_EQ(shown(Field::Text6), "0,25");
    EXPECT_EQ(shown(Field::Text1), "146,5");
    EXPECT_EQ(shown(Field::Text2), "97,66");

    forma().impedanceList().setListIndex(0);
    type(Field::Text5, "0.5");
    typeAndEnter(Field::Text7, "90");
    EXPECT_EQ(shown(Field::Text1), "30");
    EXPECT_EQ(shown(Field::Text2), "40");
    EXPECT_TRUE(messages.empty());
}

TEST(VoltageFormula, RoundsToTwoDecimalsWithoutTheLocale)
{
    const test::ScopedSeparator comma(',');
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
    for (const auto& c : cases)
        EXPECT_EQ(voltageFormula(c.ku, c.phi), c.formula) << c.ku << ", " << c.phi;
}

TEST_F(WindowsTest, EveryRecalculationRefreshesThePlotFormula)
{
    EXPECT_EQ(Form1Window().formulaText(), "(1+2* 0* cos(x- 0)+  0^2)^0.5");
    typeAndEnter(Field::Text1, "100");
    EXPECT_EQ(Form1Window().formulaText(), "(1+2* .33* cos(x- 0)+  .33^2)^0.5");
}

TEST_F(WindowsTest, BadEntryShowsAStopBoxWithAnEmptyTitle)
{
    typeAndEnter(Field::Text3, "");
    ASSERT_EQ(messages.size(), 1U);
    EXPECT_EQ(messages[0].prompt, "НЕКОРРЕКТНЫЙ ВВОД\r\nКСВ");
    EXPECT_EQ(messages[0].style, toolkit::vbCritical);
    EXPECT_EQ(messages[0].title, "");
    EXPECT_EQ(shown(Field::Text4), "1");
}

TEST_F(WindowsTest, FieldsTakeOnlyNumberCharacters)
{
    type(Field::Text2, "1.5a e-");
    EXPECT_EQ(shown(Field::Text2), "1,5-");
    type(Field::Text7, "123456");
    EXPECT_EQ(shown(Field::Text7), "1234") << "typing stops at the length limit";
    {
        const test::ScopedSeparator fullStop('.');
        type(Field::Text2, "2,5E");
        EXPECT_EQ(shown(Field::Text2), "2.5");
    }

    QWidget* list = forma().impedanceList().widget();
    QTest::keyClicks(list, "37 ");
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_EQ(forma().impedanceList().ListIndex(), 0);
    EXPECT_TRUE(messages.empty());
}

TEST_F(WindowsTest, VoltageWindowSnapsOnlyWhenNearItsPlace)
{
    // Window positions move in whole pixels (15 twips): 990 is the nearest
    // distance below 1000 and 1005 the nearest above.
    forma().setLeft(3000);
    forma().setTop(1500);
    const int dockedTop = 1500 + kDockOffsetTop;
    struct Case {
        int left, top;
        bool snaps;
    };
    const Case cases[] = {{3990, dockedTop, true}, {4005, dockedTop, false},
                          {3000, dockedTop + 990, true}, {3495, dockedTop - 510, false},
                          {3480, dockedTop - 510, true}};
    for (const Case& c : cases) {
        Form1& voltage = Form1Window();
        voltage.setLeft(c.left);
        voltage.setTop(c.top);
        forma().dock();
        const bool docked = voltage.Left() == 3000 && voltage.Top() == dockedTop;
        EXPECT_EQ(docked, c.snaps) << c.left << ", " << c.top;
    }
}

TEST_F(WindowsTest, ClosedVoltageWindowReturnsOnTheNextTick)
{
    Form1Window().widget()->close();
    EXPECT_FALSE(Form1Window.isLoaded());
    QTRY_VERIFY_WITH_TIMEOUT(Form1Window.isLoaded(), 1000);
    EXPECT_TRUE(Form1Window.ifLoaded()->Visible());
    QTRY_COMPARE_WITH_TIMEOUT(Form1Window.ifLoaded()->Top(), forma().Top() + kDockOffsetTop, 1000);
}

TEST_F(WindowsTest, AboutWindowOpensOnceBesideTheMainWindow)
{
    forma().setLeft(3000);
    forma().setTop(2000);
    menuItem(" ?")->trigger();
    ASSERT_TRUE(Form2Window.isLoaded());
    Form2* about = Form2Window.ifLoaded();
    // Positions move in whole pixels: within half a pixel of the offset.
    EXPECT_NEAR(about->Left(), forma().Left() + 1000, 7.5);
    EXPECT_NEAR(about->Top(), forma().Top() + 500, 7.5);
    EXPECT_TRUE(about->Visible());
    EXPECT_FALSE(about->ShowInTaskbar());

    about->setLeft(600);
    menuItem(" ?")->trigger();
    EXPECT_EQ(Form2Window.ifLoaded(), about);
    EXPECT_EQ(about->Left(), 600) << "an open About window is not moved";

    // Clicks on its text keep it open; the bare background closes it.
    QTest::mouseClick(about->clientArea()->childAt(QPoint(200, 150)), Qt::LeftButton);
    EXPECT_TRUE(Form2Window.isLoaded());
    QTest::mouseClick(about->clientArea(), Qt::LeftButton, {}, QPoint(2, 2));
    EXPECT_FALSE(Form2Window.isLoaded());

    forma().setLeft(1500);
    menuItem(" ?")->trigger();
    ASSERT_TRUE(Form2Window.isLoaded());
    EXPECT_NEAR(Form2Window.ifLoaded()->Left(), forma().Left() + 1000, 7.5);
}

TEST_F(WindowsTest, EveryWindowCarriesTheProgramIconInEveryInstalledSize)
{
    menuItem(" ?")->trigger();
    ASSERT_TRUE(Form2Window.isLoaded());
    const QList<QSize> sizes = {{16, 16}, {24, 24}, {32, 32}, {48, 48}, {64, 64}, {128, 128}, {256, 256}};
    const std::initializer_list<toolkit::Form*> windows = {&forma(), &Form1Window(), Form2Window.ifLoaded(),
                                                           &Form3Window()};
    for (toolkit::Form* form : windows) {
        SCOPED_TRACE(form->Caption());
        const QIcon icon = form->widget()->windowIcon();
        EXPECT_EQ(icon.availableSizes(), sizes);
        EXPECT_FALSE(icon.pixmap(QSize(32, 32)).isNull());
    }
    EXPECT_EQ(Form2Window.ifLoaded()->Caption(), "");
}

// The windows carry pixels the build converted from the installed PNGs: what
// reaches the window manager must be the PNGs' very pixels, at every size.
TEST(ProgramIcon, EveryRenderingHasTheInstalledPngsPixels)
{
    const QIcon icon = programIcon();
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const QImage png(QStringLiteral(PROGRAM_ICON_PNGS "/%1x%1/velmora.png").arg(size));
        ASSERT_FALSE(png.isNull());
        const QImage expected = QPixmap::fromImage(png).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage shown = icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(shown, expected);
    }
}

// The entries of a context menu without their accelerator marks and
// shortcuts.
std::vector<std::string> entries(QMenu& menu)
{
    std::vector<std::string> texts;
    for (const QAction* action : menu.actions()) {
        if (action->isSeparator())
            continue;
        QString text = action->text().section(QChar('\t'), 0, 0);
        text.remove(QChar('&'));
        texts.push_back(text.toStdString());
    }
    return texts;
}

TEST_F(WindowsTest, ContextMenusOfTheFieldsAndTheUsageTextAreRussian)
{
    ASSERT_TRUE(toolkit::useQtTranslations(QLocale(QLocale::Russian, QLocale::Russia)));
    std::unique_ptr<QMenu> field(static_cast<QLineEdit*>(fieldWidget(Field::Text1))->createStandardContextMenu());
    menuItem(" ?")->trigger();
    ASSERT_TRUE(Form2Window.isLoaded());
    auto* usage = Form2Window.ifLoaded()->clientArea()->findChild<QPlainTextEdit*>();
    ASSERT_NE(usage, nullptr);
    std::unique_ptr<QMenu> text(usage->createStandardContextMenu());
    toolkit::useQtTranslations(QLocale(QLocale::English));

    EXPECT_EQ(entries(*field), (std::vector<std::string>{"Отменить действие", "Повторить действие", "Вырезать",
                                                         "Копировать", "Вставить", "Удалить", "Выделить всё"}));
    EXPECT_EQ(entries(*text), (std::vector<std::string>{"Копировать", "Выделить всё"}));
    std::unique_ptr<QMenu> english(static_cast<QLineEdit*>(fieldWidget(Field::Text1))->createStandardContextMenu());
    EXPECT_EQ(entries(*english).back(), "Select All");
}

TEST_F(WindowsTest, ExitItemEndsWithNoWindowLeft)
{
    menuItem(" ?")->trigger();
    menuItem("Выход")->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(noWindowLeft());
}

TEST_F(WindowsTest, ClosingTheMainWindowEndsWithNoWindowLeft)
{
    forma().widget()->close();
    QApplication::processEvents();
    EXPECT_TRUE(noWindowLeft());
}

} // namespace
} // namespace calculator

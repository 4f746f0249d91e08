// The line window as the user meets it: opened from the menu, fed by the
// main window's chains and by its own fields, docked against the main
// window's right edge.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "calculator/docking.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/voltage_window.h"
#include "program_test.h"
#include "separator.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/menu_item.h"
#include "toolkit/text_box.h"

namespace calculator {
namespace {

using enum LineOutput;

class LineWindowTest : public test::ProgramTest {
protected:
    static QAction* lineMenuEntry() { return menuEntry("Линия и потери"); }

    static Form3& openLineWindow()
    {
        lineMenuEntry()->trigger();
        EXPECT_TRUE(Form3Window.isLoaded());
        return Form3Window();
    }

    // The load, as typed into the main window's impedance fields.
    static void enterLoad(int listIndex, const std::string& r, const std::string& x)
    {
        forma().impedanceList().setListIndex(listIndex);
        type(forma().textField(Field::Text2), x);
        typeAndEnter(forma().textField(Field::Text1), r);
    }

    // The line, typed into the line window's fields; Enter in the last.
    static void enterLine(std::initializer_list<std::string> texts)
    {
        auto field = kLineFields.begin();
        for (const std::string& text : texts)
            type(Form3Window().inputField(*field++), text);
        QTest::keyClick(Form3Window().inputField(LineField::Text4).widget(), Qt::Key_Return);
    }

    static std::string shown(LineOutput output) { return Form3Window().outputField(output).Text(); }
};

TEST_F(LineWindowTest, ViewMenuStandsBetweenExitAndAboutAndOpensTheWindowOnce)
{
    const QList<QAction*> topLevel = forma().widget()->findChild<QMenuBar*>()->actions();
    ASSERT_EQ(topLevel.size(), 4);
    EXPECT_EQ(topLevel[0]->text(), QString::fromUtf8("Выход"));
    EXPECT_EQ(topLevel[1]->text(), QString::fromUtf8("Вид"));
    EXPECT_EQ(topLevel[2]->text(), QString::fromUtf8("Данные")) << "the measurement's menu";
    EXPECT_EQ(topLevel[3]->text(), QString::fromUtf8(" ?"));
    EXPECT_EQ(lineMenuEntry()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_L));
    EXPECT_FALSE(Form3Window.isLoaded()) << "the line window waits for the menu";

    Form3& window = openLineWindow();
    EXPECT_EQ(window.Caption(), "ЛИНИЯ И ПОТЕРИ");
    EXPECT_EQ(window.BorderStyle(), toolkit::BorderStyle::ToolWindow);
    EXPECT_FALSE(window.ShowInTaskbar());
    EXPECT_TRUE(window.Visible());
    const char* designed[] = {"100", "1", "0,66", "0"};
    for (const LineField field : kLineFields) {
        EXPECT_EQ(window.inputField(field).Text(), designed[static_cast<int>(field) - 1]);
        EXPECT_FALSE(window.inputField(field).Locked());
    }
    EXPECT_TRUE(window.outputField(ReturnLoss).Locked());
    // The designed matched load of the main window, through 1 m of line.
    EXPECT_EQ(shown(ReturnLoss), "∞");
    EXPECT_EQ(shown(InputResistance), "50");
    EXPECT_EQ(shown(FirstMaximum), "нет");

    lineMenuEntry()->trigger();
    EXPECT_EQ(Form3Window.ifLoaded(), &window) << "an open window is brought forward, not made anew";
}

struct ReferenceRow {
    int listIndex;
    const char* r;
    const char* x;
    std::initializer_list<std::string> line;
    std::initializer_list<std::pair<LineOutput, const char*>> shown;
};

TEST_F(LineWindowTest, ReferenceRowsAsTheFieldsShowThem)
{
    const ReferenceRow rows[] = {
        {0, "100", "0", {"100", "0,75", "1", "0"},
         {{ReturnLoss, "9,54"}, {MismatchLoss, "0,51"}, {Wavelength, "2,998"}, {LengthWavelengths, "0,25"},
          {LengthDegrees, "90,1"}, {InputResistance, "25"}, {InputReactance, "0,041"}, {InputVswr, "2"}}},
        {0, "25", "25", {"145", "1", "0,66", "0"},
         {{ReturnLoss, "6,99"}, {MismatchLoss, "0,97"}, {ReflectedPower, "20"}, {DeliveredPower, "80"},
          {InputResistance, "62,7"}, {InputReactance, "-54,53"}, {FirstMaximum, "0,221"},
          {FirstMinimum, "0,562"}}},
        {1, "50", "-30", {"14,2", "10", "0,66", "1,2"},
         {{ReturnLoss, "10,35"}, {MatchedLoss, "0,12"}, {TotalLoss, "0,14"}, {InputResistance, "64,82"},
          {InputReactance, "41,91"}, {InputVswr, "1,839"}, {InputReturnLoss, "10,59"}}},
        {0, "150", "0", {"7,1", "30", "0,66", "2"},
         {{MismatchLoss, "1,25"}, {MatchedLoss, "0,6"}, {TotalLoss, "0,94"}, {InputResistance, "58,63"},
          {InputReactance, "-51,67"}, {InputReflection, "0,435"}}},
        // R typed equal to Z0: the main window's nudge is no reflection.
        {0, "50", "0", {"100", "1", "0,66", "3"},
         {{ReturnLoss, "∞"}, {MismatchLoss, "0"}, {TotalLoss, "0,03"}, {InputResistance, "50"},
          {InputReactance, "0"}, {InputReturnLoss, "∞"}, {FirstMinimum, "нет"}}},
        {0, "0", "50", {"100", "0,375", "1", "0"},
         {{MismatchLoss, "∞"}, {InputVswr, "∞"}, {TotalLoss, "∞"}, {InputResistance, "0"}}},
    };
    openLineWindow();
    for (const ReferenceRow& row : rows) {
        SCOPED_TRACE(std::string("load ") + row.r + " " + row.x);
        enterLoad(row.listIndex, row.r, row.x);
        enterLine(row.line);
        for (const auto& [output, text] : row.shown)
            EXPECT_EQ(shown(output), text) << static_cast<int>(output);
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(LineWindowTest, EveryChainOfTheMainWindowRecomputesTheLine)
{
    openLineWindow();
    enterLoad(0, "100", "0");
    EXPECT_EQ(shown(ReturnLoss), "9,54");
    // Another chain: the VSWR of 3 at phase 0.
    typeAndEnter(forma().textField(Field::Text3), "3");
    EXPECT_EQ(shown(ReturnLoss), "6,02");
    // The line is kept up to date for other windows even while this one is
    // closed.
    Form3Window.Unload();
    typeAndEnter(forma().textField(Field::Text3), "2");
    ASSERT_TRUE(forma().line.result);
    EXPECT_NEAR(forma().line.result->returnLossDb, 9.542, 1e-3);
    EXPECT_FALSE(Form3Window.isLoaded());
}

TEST_F(LineWindowTest, BadEntriesShowEveryMessageAndKeepTheResults)
{
    Form3& window = openLineWindow();
    const std::string before = shown(Wavelength);
    window.inputField(LineField::Text1).setText("0");
    window.inputField(LineField::Text2).setText("100001");
    window.inputField(LineField::Text3).setText("-");
    typeAndEnter(window.inputField(LineField::Text4), "1001");
    EXPECT_EQ(messages, (std::vector<std::string>{"НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nчастоты",
                                                  "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nдлины линии",
                                                  "НЕКОРРЕКТНЫЙ ВВОД\r\nкоэффициента укорочения",
                                                  "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nзатухания"}));
    EXPECT_EQ(shown(Wavelength), before);
    EXPECT_EQ(forma().line.inputs, LineInputs{});

    // The bounds themselves are valid where they are inclusive.
    messages.clear();
    enterLine({"1000000", "100000", "1", "1000"});
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(shown(MatchedLoss), "1000000");
    typeAndEnter(window.inputField(LineField::Text3), "0");
    EXPECT_EQ(messages, (std::vector<std::string>{"НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nкоэффициента укорочения"}));
}

TEST_F(LineWindowTest, FieldsTakeTheMainWindowsKeysAndKeepTheirInputsWhenReopened)
{
    Form3& window = openLineWindow();
    toolkit::TextBox& frequency = window.inputField(LineField::Text1);
    frequency.setText("");
    QTest::keyClicks(frequency.widget(), "14.2a e");
    EXPECT_EQ(frequency.Text(), "14,2");
    QTest::keyClick(frequency.widget(), Qt::Key_Return);
    EXPECT_EQ(shown(Wavelength), "13,934");

    // Results cannot be typed over.
    QTest::keyClicks(window.outputField(Wavelength).widget(), "5");
    EXPECT_EQ(shown(Wavelength), "13,934");

    Form3Window.Unload();
    Form3& again = openLineWindow();
    EXPECT_EQ(again.inputField(LineField::Text1).Text(), "14,2");
    EXPECT_EQ(shown(Wavelength), "13,934");
}

TEST_F(LineWindowTest, DocksAgainstTheRightEdgeAndStaysClosedWhenClosed)
{
    forma().setLeft(3000);
    forma().setTop(1500);
    Form3& window = openLineWindow();
    const int dockedLeft = 3000 + forma().Width();
    EXPECT_EQ(window.Left(), dockedLeft) << "it opens in its place";
    EXPECT_EQ(window.Top(), 1500);

    // Whole pixels of 15 twips: 990 is the nearest distance below 1000 and
    // 1005 the nearest above.
    const struct {
        int left, top;
        bool snaps;
    } cases[] = {{dockedLeft + 990, 1500, true}, {dockedLeft + 1005, 1500, false},
                 {dockedLeft, 1500 - 990, true}, {dockedLeft - 495, 1500 + 510, false}};
    for (const auto& c : cases) {
        window.setLeft(c.left);
        window.setTop(c.top);
        forma().dock();
        const bool docked = window.Left() == dockedLeft && window.Top() == 1500;
        EXPECT_EQ(docked, c.snaps) << c.left << ", " << c.top;
    }

    window.widget()->close();
    EXPECT_FALSE(Form3Window.isLoaded());
    forma().dock();
    QTest::qWait(50);
    EXPECT_FALSE(Form3Window.isLoaded()) << "a closed line window does not come back by itself";
    EXPECT_TRUE(Form1Window.isLoaded());
}

TEST_F(LineWindowTest, ExitAndClosingTheMainWindowTakeTheLineWindowAlong)
{
    openLineWindow();
    forma().widget()->close();
    QApplication::processEvents();
    EXPECT_FALSE(Form3Window.isLoaded());
}

} // namespace
} // namespace calculator

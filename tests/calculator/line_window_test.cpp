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

#include <QFontMetrics>
#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <unistd.h>
#include <fstream>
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
#include "runtime/number_text.h"
#include "toolkit/handler.h"
#include "toolkit/label.h"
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

    // The list "кабель" as the user works it: the entry above the cable,
    // then one step down with the arrow key, which is a user's choice.
    static void chooseCable(const std::string& name)
    {
        toolkit::ComboBox& list = Form3Window().cableList();
        for (int i = 1; i < list.ListCount(); ++i)
            if (list.List(i) == name) {
                list.setListIndex(i - 1);
                QTest::keyClick(list.widget(), Qt::Key_Down);
                ASSERT_EQ(list.ListIndex(), i);
                return;
            }
        FAIL() << "no cable " << name;
    }
    static void chooseOwnLine()
    {
        toolkit::ComboBox& list = Form3Window().cableList();
        list.setListIndex(1);
        QTest::keyClick(list.widget(), Qt::Key_Up);
    }
    static std::string field(LineField f) { return Form3Window().inputField(f).Text(); }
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

TEST_F(LineWindowTest, CableListOffersTheOwnLineAndEveryCatalogueCable)
{
    Form3& window = openLineWindow();
    toolkit::ComboBox& list = window.cableList();
    const rf::Catalogue& catalogue = window.catalogue();
    EXPECT_TRUE(catalogue.warnings.empty());
    ASSERT_GE(catalogue.cables.size(), 25u);
    ASSERT_EQ(list.ListCount(), static_cast<int>(catalogue.cables.size()) + 1);
    EXPECT_EQ(list.List(0), "своя линия");
    EXPECT_EQ(list.ListIndex(), 0);
    for (std::size_t i = 0; i < catalogue.cables.size(); ++i)
        EXPECT_EQ(list.List(static_cast<int>(i) + 1), catalogue.cables[i].name);
    EXPECT_FALSE(window.inputField(LineField::Text3).Locked());
    EXPECT_FALSE(forma().line.cable);
    // The list has its caption, as every field has, and the line model is
    // named where the results are.
    bool captioned = false;
    for (const QObject* child : window.widget()->findChildren<QObject*>())
        if (const auto* label = qobject_cast<const QWidget*>(child))
            captioned |= label->property("text").toString() == QString::fromUtf8("кабель");
    EXPECT_TRUE(captioned);
    EXPECT_NE(window.outputField(TotalLoss).ToolTipText().find("вещественным волновым сопротивлением"),
              std::string::npos);
}

// The loss field follows the cable's model at every frequency the user
// enters; outside the model's band the value carries its warning mark.
TEST_F(LineWindowTest, ChosenCableFillsVelocityAndLossAtTheFrequency)
{
    Form3& window = openLineWindow();
    enterLoad(0, "100", "0");
    chooseCable("LMR-400");
    ASSERT_TRUE(forma().line.cable);
    const rf::Cable cable = *forma().line.cable;
    EXPECT_EQ(cable.name, "LMR-400");
    EXPECT_TRUE(window.inputField(LineField::Text3).Locked());
    EXPECT_TRUE(window.inputField(LineField::Text4).Locked());
    EXPECT_EQ(field(LineField::Text3), "0,85");
    std::string note = window.cableList().ToolTipText();
    std::replace(note.begin(), note.end(), '\n', ' ');
    EXPECT_NE(note.find(cable.source), std::string::npos) << "the source, its long line broken";

    const struct {
        const char* frequency;
        double mhz;
        bool inBand;
    } rows[] = {{"100", 100, true}, {"50", 50, true}, {"450", 450, true}, {"1000", 1000, false}, {"10", 10, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.frequency);
        typeAndEnter(window.inputField(LineField::Text1), row.frequency);
        const double loss = cable.k1 * std::sqrt(row.mhz) + cable.k2 * row.mhz;
        const std::string value = runtime::plainNumberText(std::round(loss * 100) / 100);
        EXPECT_EQ(field(LineField::Text4), row.inBand ? value : "⚠ " + value);
        const bool warned = window.inputField(LineField::Text4).ToolTipText().find("вне этого диапазона") !=
                            std::string::npos;
        EXPECT_EQ(warned, !row.inBand);
        EXPECT_DOUBLE_EQ(forma().line.inputs.attenuationDbPer100m, loss);
        EXPECT_EQ(forma().line.inputs.velocityFactor, 0.85);
        ASSERT_TRUE(forma().line.result);
        EXPECT_DOUBLE_EQ(forma().line.result->matchedLossDb, loss * forma().line.inputs.lengthM / 100);
    }
    EXPECT_TRUE(messages.empty());

    // Back to the user's own line: the cable's last values stay as they were
    // shown, and are typed again.
    const std::string lastLoss = field(LineField::Text4).substr(std::string("⚠ ").size());
    chooseOwnLine();
    EXPECT_EQ(field(LineField::Text4), lastLoss);
    EXPECT_FALSE(forma().line.cable);
    EXPECT_FALSE(window.inputField(LineField::Text3).Locked());
    EXPECT_FALSE(window.inputField(LineField::Text4).Locked());
    EXPECT_EQ(field(LineField::Text3), "0,85");
    enterLine({"100", "1", "0,66", "3"});
    EXPECT_EQ(forma().line.inputs.attenuationDbPer100m, 3);
    EXPECT_EQ(shown(MatchedLoss), "0,03");
}

TEST_F(LineWindowTest, CableOffTheChosenImpedanceSaysSoAndZ0StaysTheUsers)
{
    Form3& window = openLineWindow();
    enterLoad(0, "100", "0");
    chooseCable("LMR-400");
    EXPECT_EQ(window.impedanceMarkLabel().Caption(), "");
    enterLoad(1, "100", "0");  // 75 ohm in the main window's list
    EXPECT_EQ(window.impedanceMarkLabel().Caption(), "50 Ω ≠ Z0");
    EXPECT_NE(window.impedanceMarkLabel().ToolTipText().find("Z0 = 75 Ом"), std::string::npos);
    EXPECT_EQ(forma().line.z0, 75);
    enterLoad(0, "100", "0");
    EXPECT_EQ(window.impedanceMarkLabel().Caption(), "");
}

// The user's own cables come from $XDG_DATA_HOME/velmora/cables.txt; a bad
// entry there is left out with one warning naming its line.
TEST_F(LineWindowTest, UsersOwnCablesJoinTheListAndABadOneIsReportedByLine)
{
    const auto home = std::filesystem::temp_directory_path() / ("velmora-xdg-" + std::to_string(::getpid()));
    std::filesystem::create_directories(home / "velmora");
    std::ofstream(home / "velmora" / "cables.txt") << "[Мой кабель]\nimpedance = 50\nvelocity = 0.8\nk1 = 1\n"
                                                      "k2 = 0.01\nband = 1 1000\nsource = измерен\n"
                                                      "\n[Плохой]\nimpedance = пятьдесят\n";
    const char* saved = std::getenv("XDG_DATA_HOME");
    const std::string savedValue = saved ? saved : "";
    ::setenv("XDG_DATA_HOME", home.c_str(), 1);
    Form3& window = openLineWindow();
    if (saved)
        ::setenv("XDG_DATA_HOME", savedValue.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    std::filesystem::remove_all(home);

    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("строка 10"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Плохой"), std::string::npos) << messages[0];
    const toolkit::ComboBox& list = window.cableList();
    EXPECT_EQ(list.List(list.ListCount() - 1), "Мой кабель");
    chooseCable("Мой кабель");
    EXPECT_EQ(field(LineField::Text3), "0,8");
}

// Fault: a short or an open typed into the main window reached the line a
// few 1e-15 rad off 180° or 360°, and the minimum or maximum was shown half a
// wavelength from the load.
TEST_F(LineWindowTest, ShortAndOpenKeepTheirMinimumAndMaximumAtTheLoad)
{
    openLineWindow();
    enterLoad(0, "25", "0");
    enterLine({"100", "1", "0,66", "0"});
    EXPECT_EQ(shown(FirstMinimum), "0");
    EXPECT_EQ(shown(FirstMaximum), "0,495");

    forma().impedanceList().setListIndex(1);
    type(forma().textField(Field::Text7), "180");
    typeAndEnter(forma().textField(Field::Text5), "0,5");
    EXPECT_EQ(shown(FirstMinimum), "0");
    typeAndEnter(forma().textField(Field::Text7), "360");
    EXPECT_EQ(shown(FirstMaximum), "0");
}

// Fault: a long value lost its leading digits in its narrow field. A value
// wider than its field is shown whole, in the normalised form.
TEST_F(LineWindowTest, LongResultsAreShownWhole)
{
    Form3& window = openLineWindow();
    enterLine({"100", "100000", "0,66", "0"});
    toolkit::TextBox& degrees = window.outputField(LengthDegrees);
    const std::string text = degrees.Text();
    const QWidget& widget = *degrees.widget();
    EXPECT_LE(QFontMetrics(widget.font()).horizontalAdvance(QString::fromStdString(text)),
              widget.contentsRect().width() - 8)
        << text;
    const std::optional<double> value = runtime::parseNumber(text);
    ASSERT_TRUE(value) << text;
    ASSERT_TRUE(forma().line.result);
    const double exact = forma().line.result->lengthDegrees;
    EXPECT_NEAR(*value / exact, 1, 1e-3) << text;
    EXPECT_EQ(text.substr(0, 3), "1,8");
    // What fits stays as it was.
    enterLine({"100", "1", "0,66", "0"});
    EXPECT_EQ(shown(LengthDegrees), "181,9");
    // The same value in a field grown too narrow for it is measured again.
    QWidget& field = *degrees.widget();
    field.resize(QFontMetrics(field.font()).horizontalAdvance("18") + 8 + (field.width() - field.contentsRect().width()),
                 field.height());
    enterLine({"100", "1", "0,66", "0"});
    EXPECT_NE(shown(LengthDegrees), "181,9");
    EXPECT_EQ(shown(LengthDegrees).find('E') != std::string::npos, true) << shown(LengthDegrees);
}

// Fault: "∞" came out in a thinner, smaller glyph than the digits beside it.
// It is drawn from the fields' own font, with no other font standing in.
TEST_F(LineWindowTest, InfinityIsDrawnInTheFieldsOwnFont)
{
    Form3& window = openLineWindow();
    EXPECT_EQ(shown(ReturnLoss), "∞");
    const QFont font = window.outputField(ReturnLoss).widget()->font();
    QTextLayout layout(QString::fromUtf8("12∞"), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    ASSERT_EQ(runs.size(), 1) << "the digits and the sign come from one font";
    EXPECT_EQ(runs[0].rawFont().familyName(), QFontInfo(font).family());
    EXPECT_TRUE(font.bold());
}

// Fault: the window was 43 pixels taller than the main and voltage windows
// stacked; its bottom now meets theirs.
TEST_F(LineWindowTest, BottomMeetsTheStackedMainAndVoltageWindows)
{
    Form3& window = openLineWindow();
    const Form1& voltage = Form1Window();
    EXPECT_EQ(window.ScaleHeight(), kDockOffsetTop + voltage.ScaleHeight());
    forma().dock();
    EXPECT_EQ(window.ScaleHeight(), kDockOffsetTop + voltage.ScaleHeight()) << "equal frames: as designed";

    // A lower title bar than the voltage window's is made up at the bottom;
    // a stack far away leaves the design.
    const int design = window.ScaleHeight();
    const int frame = window.Height() - window.ScaleHeight();
    window.meetBottom(window.Top() + frame + design + 90);
    EXPECT_EQ(window.ScaleHeight(), design + 90);
    window.meetBottom(window.Top() + frame + design + 3000);
    EXPECT_EQ(window.ScaleHeight(), design);
    window.meetBottom(window.Top() + frame + design - 90);
    EXPECT_EQ(window.ScaleHeight(), design);
}

} // namespace
} // namespace calculator

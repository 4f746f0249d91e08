// The matching window as the user meets it: opened from the menu, showing
// the rows of the main window's load at the line window's frequency, and
// the selected row's path on the chart window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QTest>

#include <complex>
#include <string>

#include "automation/dispatch.h"
#include "calculator/arrangement.h"
#include "calculator/band.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/matching_window.h"
#include "calculator/windows/smith_window.h"
#include "calculator/windows/voltage_window.h"
#include "chart/tarvic_graphics.h"
#include "program_test.h"
#include "toolkit/combo_box.h"
#include "toolkit/label.h"
#include "toolkit/list_box.h"
#include "toolkit/text_box.h"

namespace calculator {
namespace {

class MatchingWindowTest : public test::ProgramTest {
protected:
    static QAction* matchingMenuEntry() { return menuEntry("Согласование"); }

    static Form6& openMatching()
    {
        matchingMenuEntry()->trigger();
        EXPECT_TRUE(Form6Window.isLoaded());
        return Form6Window();
    }

    static void enterLoad(int listIndex, const std::string& r, const std::string& x)
    {
        forma().impedanceList().setListIndex(listIndex);
        forma().textField(Field::Text2).setText(x);
        typeAndEnter(forma().textField(Field::Text1), r);
    }

    static void setFrequency(double megahertz)
    {
        forma().line.inputs.frequencyMHz = megahertz;
        forma().lineChanged();
    }

    static std::int16_t chartCount(automation::DISPID id)
    {
        return automation::getProperty(Form4Window().SmithChart1(), id).toI2();
    }
    static std::int16_t paths() { return chartCount(tarvic::smith_data_dispid::PathsCount); }
    static std::int16_t points() { return chartCount(tarvic::smith_dispid::PointsCount); }
    static std::int16_t traces() { return chartCount(tarvic::smith_data_dispid::TracesCount); }

    static toolkit::ListBox& rows() { return Form6Window().solutionList(); }
};

TEST_F(MatchingWindowTest, TheViewMenuOpensAToolWindowOnce)
{
    EXPECT_EQ(matchingMenuEntry()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_M));
    EXPECT_FALSE(Form6Window.isLoaded());
    Form6& window = openMatching();
    EXPECT_EQ(window.Caption(), "СОГЛАСОВАНИЕ");
    EXPECT_EQ(window.BorderStyle(), toolkit::BorderStyle::ToolWindow);
    EXPECT_FALSE(window.ShowInTaskbar());
    EXPECT_TRUE(window.Visible());
    const auto frame = [](const toolkit::Form& f) { return Frame{f.Left(), f.Top(), f.Width(), f.Height()}; };
    EXPECT_EQ(overlapArea(frame(window), frame(forma())), 0) << "placed by the arrangement, covering no window";
    EXPECT_EQ(overlapArea(frame(window), frame(Form1Window())), 0);
    matchingMenuEntry()->trigger();
    EXPECT_EQ(Form6Window.ifLoaded(), &window);
    // The designed 50 Ω load on the 50 Ω line.
    EXPECT_EQ(window.captionLabel().Caption(), "нагрузка 50 + j0 Ω, Z0 = 50 Ω, 100 МГц: согласовано");
    EXPECT_EQ(rows().ListCount(), 0);

    forma().widget()->close();
    QApplication::processEvents();
    EXPECT_FALSE(Form6Window.isLoaded()) << "closing the main window takes the matching window along";
}

TEST_F(MatchingWindowTest, RowsFollowTheLoadAndTheLineWindowsFrequency)
{
    openMatching();
    enterLoad(2, "200", "-100");
    setFrequency(500);
    EXPECT_EQ(Form6Window().captionLabel().Caption(), "нагрузка 200 − j100 Ω, Z0 = 100 Ω, 500 МГц");
    ASSERT_EQ(rows().ListCount(), 8);
    EXPECT_EQ(rows().List(0), "Г-звено\tпаралл. C 0,92 пФ, посл. L 39,0 нГн\tC 1,0 пФ, L 39 нГн\t1,063\t"
                              "C 0,91 пФ, L 39 нГн\t1,01");
    EXPECT_EQ(rows().List(7), "λ/4 в минимуме\tна 0,213 λ (0,0843 м): 61,80 Ω, длина 0,250 λ (0,0989 м)\t\t\t\t");
    EXPECT_EQ(rows().ListIndex(), -1) << "no row is selected until the user selects one";

    // Outside both unit circles: four L-networks.
    enterLoad(0, "10", "30");
    EXPECT_EQ(rows().ListCount(), 10);
    // Nothing to match, or nothing that can be.
    enterLoad(0, "0", "20");
    EXPECT_EQ(rows().ListCount(), 0);
    EXPECT_NE(Form6Window().captionLabel().Caption().find("согласование невозможно"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST_F(MatchingWindowTest, TheSelectedRowsPathIsDrawnOnTheChart)
{
    menuEntry("Круговая диаграмма")->trigger();
    openMatching();
    enterLoad(2, "200", "-100");
    EXPECT_EQ(paths(), 0);
    const std::int16_t marks = points();

    rows().setListIndex(0);  // shunt C, then series L
    EXPECT_EQ(paths(), 2);
    rows().setListIndex(2);  // the line to the stub, then the stub
    EXPECT_EQ(paths(), 2);
    EXPECT_EQ(traces(), 0);
    rows().setListIndex(6);  // the line to the voltage maximum; the section marked there
    EXPECT_EQ(paths(), 1);
    EXPECT_EQ(points(), marks + 1);
    EXPECT_EQ(traces(), 1) << "the section's own locus";

    // A new load keeps the selection where the new rows have a solution of
    // its kind, and its path follows the load.
    enterLoad(2, "300", "-100");
    EXPECT_EQ(rows().ListIndex(), 6);
    EXPECT_EQ(paths(), 1);
    EXPECT_EQ(traces(), 1);
    // A load that cannot be matched takes the rows and the path.
    enterLoad(2, "0", "-100");
    EXPECT_EQ(rows().ListIndex(), -1);
    EXPECT_EQ(paths(), 0);
    EXPECT_EQ(points(), marks);
    EXPECT_EQ(traces(), 0);
}

TEST_F(MatchingWindowTest, AChartOpenedLaterShowsTheSelectedPath)
{
    openMatching();
    enterLoad(0, "10", "30");
    rows().setListIndex(3);
    menuEntry("Круговая диаграмма")->trigger();
    EXPECT_EQ(paths(), 2);
}

// With a measurement open the load is the band marker's, and so is the
// frequency, whatever the line window was given since.
TEST_F(MatchingWindowTest, WithAMeasurementTheMarkersFrequency)
{
    Measurement m;
    m.referenceOhms = 50;
    for (const double f : {50e6, 100e6, 150e6}) {
        m.frequencyHz.push_back(f);
        const std::complex<double> z(20, -60 * 100e6 / f);
        m.reflection.push_back((z - 50.0) / (z + 50.0));
    }
    forma().openMeasurement(m);
    openMatching();
    forma().moveMarkerTo(1);
    setFrequency(500);
    EXPECT_EQ(Form6Window().captionLabel().Caption(), "нагрузка 20 − j60 Ω, Z0 = 50 Ω, 100 МГц");
    ASSERT_EQ(rows().ListCount(), 10);
    EXPECT_EQ(rows().List(0).rfind("Г-звено\tпаралл. L 251 нГн, посл. L 138 нГн", 0), 0u) << rows().List(0);
}

TEST_F(MatchingWindowTest, CtrlCCopiesTheSelectedRow)
{
    openMatching();
    enterLoad(0, "25", "25");
    QWidget* list = rows().widget();
    QApplication::clipboard()->setText("before");
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), "before") << "nothing selected, nothing copied";
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(rows().ListIndex(), 0) << "Down selects the first row";
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(), rows().List(0));
    EXPECT_EQ(rows().List(0).rfind("один элемент\tпаралл. C 31,8 пФ", 0), 0u);
}

} // namespace
} // namespace calculator

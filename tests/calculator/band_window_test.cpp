// The band as the user meets it: the menu "Данные", a measurement opened
// (the reader and the dialogs replaced), the band window with its marker
// moved by keys, the main, line and chart windows following, the table,
// sessions, and files the reader refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <complex>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "automation/dispatch.h"
#include "calculator/file_error.h"
#include "calculator/windows/band_window.h"
#include "calculator/windows/data_menu.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/main_window.h"
#include "calculator/windows/smith_window.h"
#include "chart/tarvic_graphics.h"
#include "program_test.h"
#include "rf/touchstone.h"
#include "runtime/number_text.h"
#include "toolkit/combo_box.h"

namespace calculator {
namespace {

using C = std::complex<double>;

// A series RLC load on the file's reference: matched at 150 MHz, the
// reflection growing on either side.
Measurement resonance(double reference, std::size_t points)
{
    Measurement m;
    m.referenceOhms = reference;
    for (std::size_t i = 0; i < points; ++i) {
        const double f = 100e6 + 100e6 * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(points - 1, 1));
        const double w = 2 * 3.141592653589793 * f, w0 = 2 * 3.141592653589793 * 150e6;
        const double l = 200e-9;
        const C z(50, w * l - w0 * w0 * l / w);
        m.frequencyHz.push_back(f);
        m.reflection.push_back((z - reference) / (z + reference));
    }
    return m;
}

class BandWindowTest : public test::ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        m_previousReader = measurementReader();
        m_previousDialogs = dataDialogs();
        measurementReader() = [this](const std::string& path, const Progress& progress)
            -> std::optional<MeasurementFile> {
            ++reads;
            if (path.find("broken") != std::string::npos)
                throw FileError(runtime::ErrorKind::InvalidArgument, path, 7, "ожидалось число");
            if (path.find("huge") != std::string::npos) {
                for (std::size_t done = 0;; done = (done + 1) % 1000) {
                    if (!progress(done, 1000))
                        return std::nullopt;
                    QTest::qSleep(1);
                }
            }
            const double reference = path.find("75") != std::string::npos ? 75 : 50;
            const std::size_t points = path.find("one") != std::string::npos ? 1 : 101;
            const int ports = path.find(".s2p") != std::string::npos ? 2 : 1;
            MeasurementFile file{ports, [reference, points](int port) {
                                     Measurement m = resonance(reference, points);
                                     if (port == 2)
                                         for (C& g : m.reflection)
                                             g = -g;
                                     return m;
                                 }};
            return file;
        };
        dataDialogs().choosePort = [this](int count) -> std::optional<int> {
            askedPorts = count;
            return chosenPort;
        };
        char pattern[] = "/tmp/velmora-band-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        folder = pattern;
    }

    void TearDown() override
    {
        measurementReader() = m_previousReader;
        dataDialogs() = m_previousDialogs;
        ProgramTest::TearDown();
        std::filesystem::remove_all(folder);
    }

    std::string file(const std::string& name) const { return (folder / name).string(); }
    static std::string fileText(const std::string& path)
    {
        return std::string(std::istreambuf_iterator<char>(std::ifstream(path).rdbuf()), {});
    }
    static std::string shown(BandOutput output) { return Form5Window().outputField(output).Text(); }
    static double number(const std::string& text) { return runtime::parseNumber(text).value(); }
    static void key(int qtKey) { QTest::keyClick(Form5Window().chartWidget(), static_cast<Qt::Key>(qtKey)); }

    int reads = 0;
    int askedPorts = 0;
    std::optional<int> chosenPort = 2;
    std::filesystem::path folder;

private:
    MeasurementReader m_previousReader;
    DataDialogs m_previousDialogs;
};

TEST_F(BandWindowTest, TheMenusOfferTheBand)
{
    const char* entries[] = {"Открыть измерение…", "Сохранить измерение как…", "Экспорт таблицы (CSV)…",
                             "Сохранить сеанс…", "Открыть сеанс…", "Закрыть измерение"};
    for (const char* entry : entries)
        EXPECT_NE(menuEntry(entry), nullptr) << entry;
    EXPECT_EQ(menuEntry("Открыть измерение…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_O));
    EXPECT_EQ(menuEntry("Сохранить сеанс…")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(menuEntry("Диапазон")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_B));
    EXPECT_FALSE(Form5Window.isLoaded());
    menuEntry("Диапазон")->trigger();
    ASSERT_TRUE(Form5Window.isLoaded());
    EXPECT_EQ(Form5Window().Caption(), "ДИАПАЗОН");
    EXPECT_EQ(Form5Window().BorderStyle(), toolkit::BorderStyle::ToolWindow);
    EXPECT_EQ(shown(BandOutput::Vswr), "") << "nothing open, nothing shown";
    EXPECT_EQ(forma().textField(Field::Text1).Text(), "50") << "the main window is as it was";
}

TEST_F(BandWindowTest, TheMarkerIsTheLoadAndTheOtherWindowsFollow)
{
    menuEntry("Линия и потери")->trigger();
    menuEntry("Круговая диаграмма")->trigger();
    ASSERT_TRUE(openMeasurement(forma(), file("dipole.s1p")));
    EXPECT_EQ(askedPorts, 0) << "a 1-port file has one reflection";
    ASSERT_TRUE(Form5Window.isLoaded());
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "100");
    // At the first point the load is 50 - j... ohm: the main window shows it.
    const BandPoint first = forma().band.markerAtLoad(50);
    EXPECT_EQ(forma().textField(Field::Text1).Text(), runtime::plainNumberText(std::round(first.z.R * 100) / 100));
    EXPECT_EQ(Form3Window().inputField(LineField::Text1).Text(), "100") << "the line's frequency follows";

    key(Qt::Key_Right);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "101");
    EXPECT_EQ(Form3Window().inputField(LineField::Text1).Text(), "101");
    key(Qt::Key_PageUp);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "111");
    key(Qt::Key_End);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "200");
    key(Qt::Key_Home);
    key(Qt::Key_PageUp);
    for (int i = 0; i < 4; ++i)
        key(Qt::Key_PageUp);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "150");
    EXPECT_EQ(shown(BandOutput::Vswr), "1");
    EXPECT_EQ(forma().textField(Field::Text3).Text(), "1") << "the main window's VSWR";
    EXPECT_EQ(shown(BandOutput::MinimumVswr), "1");
    EXPECT_EQ(shown(BandOutput::MinimumFrequency), "150");
    EXPECT_NE(shown(BandOutput::Bands).find("МГц"), std::string::npos) << shown(BandOutput::Bands);

    // The chart holds the whole trace with the marker on it.
    const auto data = automation::ComPtr<automation::IDispatch>(Form4Window().SmithChart1())
                          .as<tarvic::SmithChartData>(tarvic::IID_SmithChartData);
    std::int16_t traces = 0, markers = 0;
    automation::throwIfFailed(data->get_TracesCount(&traces));
    automation::throwIfFailed(data->get_MarkersCount(automation::Variant(kTraceKey), &markers));
    EXPECT_EQ(traces, 1);
    EXPECT_EQ(markers, 1);

    // The plot: one data curve and the marker's line.
    const auto curves = automation::ComPtr<automation::IDispatch>(Form5Window().Graphics1())
                            .as<tarvic::GraphicsDataDual>(tarvic::IID_GraphicsData);
    std::int16_t count = 0;
    automation::throwIfFailed(curves->get_DataCurveCount(&count));
    EXPECT_EQ(count, 1);
    automation::throwIfFailed(curves->get_MarkerCount(&count));
    EXPECT_EQ(count, 1);

    // Another quantity and place change the plot, not the marker.
    choose(Form5Window().quantityList(), 3);
    EXPECT_EQ(forma().band.settings.quantity, BandQuantity::ResistanceReactance);
    automation::throwIfFailed(curves->get_DataCurveCount(&count));
    EXPECT_EQ(count, 2) << "R and X";
    choose(Form5Window().placeList(), 1);
    EXPECT_EQ(forma().band.settings.place, BandPlace::AtLineInput);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "150");

    // A click in the plot puts the marker on the point nearest to it.
    key(Qt::Key_Home);
    QWidget* plot = Form5Window().chartWidget();
    QTest::mouseClick(plot, Qt::LeftButton, Qt::NoModifier, QPoint(plot->width() / 2, plot->height() / 2));
    const double clicked = number(shown(BandOutput::MarkerFrequency));
    EXPECT_GT(clicked, 130);
    EXPECT_LT(clicked, 170);
    EXPECT_EQ(number(Form3Window().inputField(LineField::Text1).Text()), clicked);
    EXPECT_TRUE(messages.empty()) << messages.front();

    // The threshold of the analysis, and a threshold that means nothing.
    typeAndEnter(Form5Window().thresholdField(), "1,2");
    EXPECT_NE(shown(BandOutput::Bands).find("КСВ ≤ 1,2: "), std::string::npos) << shown(BandOutput::Bands);
    EXPECT_EQ(forma().band.settings.vswrThreshold, 1.2);
    typeAndEnter(Form5Window().thresholdField(), "1");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(forma().band.settings.vswrThreshold, 1.2);

    // Closed: the band window and the chart's trace are empty.
    closeMeasurement(forma());
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "");
    automation::throwIfFailed(data->get_TracesCount(&traces));
    EXPECT_EQ(traces, 0);
}

TEST_F(BandWindowTest, FocusFollowsTheReadingOrder)
{
    menuEntry("Диапазон")->trigger();
    Form5& window = Form5Window();
    // The chart answers the marker's keys, so it is a stop of its own where
    // it stands, between the lists and the fields.
    std::vector<QWidget*> expected{window.quantityList().widget(), window.placeList().widget(),
                                   window.chartWidget()};
    for (const BandOutput o : {BandOutput::MarkerFrequency, BandOutput::Resistance, BandOutput::Vswr,
                               BandOutput::Reactance, BandOutput::ReturnLoss, BandOutput::ImpedanceMagnitude,
                               BandOutput::Magnitude, BandOutput::Phase, BandOutput::MinimumVswr,
                               BandOutput::MinimumFrequency})
        expected.push_back(window.outputField(o).widget());
    expected.push_back(window.thresholdField().widget());
    expected.push_back(window.outputField(BandOutput::Bands).widget());
    expected.front()->setFocus(Qt::OtherFocusReason);
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        ASSERT_EQ(window.widget()->focusWidget(), expected[i]) << i;
        QTest::keyClick(expected[i], Qt::Key_Tab);
    }
    EXPECT_EQ(window.widget()->focusWidget(), expected.back());
}

TEST_F(BandWindowTest, TheLastFilesAreListedBelowTheMenu)
{
    const auto recent = [] {
        std::vector<QAction*> entries;
        for (QAction* item : forma().widget()->findChild<QMenuBar*>()->actions())
            if (item->text() == QString::fromUtf8("Данные"))
                for (QAction* entry : item->menu()->actions())
                    if (entry->isVisible() && entry->text().contains("  /"))
                        entries.push_back(entry);
        return entries;
    };
    ASSERT_TRUE(openMeasurement(forma(), file("first.s1p")));
    ASSERT_TRUE(openMeasurement(forma(), file("second&third.s1p")));
    const std::vector<QAction*> entries = recent();
    ASSERT_GE(entries.size(), 2u);
    EXPECT_TRUE(entries[0]->text().startsWith("1  ")) << entries[0]->text().toStdString();
    EXPECT_TRUE(entries[0]->text().endsWith("second&&third.s1p")) << entries[0]->text().toStdString();
    EXPECT_TRUE(entries[1]->text().endsWith("first.s1p"));
    const int before = reads;
    entries[1]->trigger();
    EXPECT_EQ(reads, before + 1);
    EXPECT_NE(forma().band.measurement()->path.find("first.s1p"), std::string::npos);
    EXPECT_TRUE(recent()[0]->text().endsWith("first.s1p")) << "the newest first";
}

TEST_F(BandWindowTest, AFileOfSeveralPortsAsksWhichReflection)
{
    ASSERT_TRUE(openMeasurement(forma(), file("filter.s2p")));
    EXPECT_EQ(askedPorts, 2);
    EXPECT_EQ(forma().band.measurement()->port, 2);
    chosenPort.reset();
    EXPECT_FALSE(openMeasurement(forma(), file("other.s2p"))) << "cancelled";
    EXPECT_NE(forma().band.measurement()->path.find("filter.s2p"), std::string::npos) << "the old one stays";
}

TEST_F(BandWindowTest, TheFilesReferenceGivesTheSameLoad)
{
    ASSERT_TRUE(openMeasurement(forma(), file("on50.s1p")));
    const std::string r50 = forma().textField(Field::Text1).Text();
    const std::string x50 = forma().textField(Field::Text2).Text();
    ASSERT_TRUE(openMeasurement(forma(), file("on75.s1p")));
    EXPECT_EQ(forma().band.measurement()->referenceOhms, 75);
    EXPECT_EQ(forma().textField(Field::Text1).Text(), r50);
    EXPECT_EQ(forma().textField(Field::Text2).Text(), x50);
}

TEST_F(BandWindowTest, ARefusedFileIsOneBoxAndTheOldMeasurementStays)
{
    ASSERT_TRUE(openMeasurement(forma(), file("dipole.s1p")));
    messages.clear();
    EXPECT_FALSE(openMeasurement(forma(), file("broken.s1p")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("broken.s1p"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Строка 7: ожидалось число"), std::string::npos) << messages[0];
    EXPECT_NE(forma().band.measurement()->path.find("dipole.s1p"), std::string::npos);

    // One point: no band, the marker stays.
    ASSERT_TRUE(openMeasurement(forma(), file("one.s1p")));
    key(Qt::Key_Right);
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "100");
    EXPECT_NE(shown(BandOutput::Bands).find("нет"), std::string::npos);
}

TEST_F(BandWindowTest, AReadingCancelledInItsDialogLeavesTheOldMeasurement)
{
    ASSERT_TRUE(openMeasurement(forma(), file("dipole.s1p")));
    bool dialogSeen = false;
    QTimer::singleShot(400, [&dialogSeen] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QProgressDialog*>(w); dialog && dialog->isVisible()) {
                dialogSeen = true;
                dialog->cancel();
            }
    });
    EXPECT_FALSE(openMeasurement(forma(), file("huge.s1p")));
    EXPECT_TRUE(dialogSeen) << "a long reading shows its progress";
    EXPECT_NE(forma().band.measurement()->path.find("dipole.s1p"), std::string::npos);
    EXPECT_TRUE(messages.empty());
}

TEST_F(BandWindowTest, TheTableAndTheSessionKeepTheWork)
{
    menuEntry("Линия и потери")->trigger();
    ASSERT_TRUE(openMeasurement(forma(), file("dipole.s1p")));
    for (int i = 0; i < 3; ++i)
        key(Qt::Key_PageUp);
    forma().impedanceList().setListIndex(1);
    typeAndEnter(Form3Window().inputField(LineField::Text2), "2,5");

    ASSERT_TRUE(exportTable(forma(), file("band.csv")));
    const std::string table = fileText(file("band.csv"));
    EXPECT_EQ(table.substr(0, table.find(';')), "Частота, МГц") << "a ';' under the comma";
    EXPECT_NE(table.find("\r\n130;"), std::string::npos);

    // The measurement written back as a Touchstone file of either version.
    ASSERT_TRUE(saveMeasurementTo(forma(), file("back.ts"), "Touchstone 2, MA (*.ts)"));
    const rf::Touchstone back = rf::readTouchstoneFile(file("back.ts"));
    EXPECT_EQ(back.version, rf::TouchstoneVersion::V2_0);
    EXPECT_EQ(back.format, rf::NumberFormat::MA);
    ASSERT_EQ(back.frequencyCount(), forma().band.measurement()->size());
    EXPECT_NEAR(std::abs(back.sAt(30, 0, 0) - forma().band.measurement()->reflection[30]), 0, 1e-9);

    ASSERT_TRUE(saveSessionTo(forma(), file("work.velmora")));
    const Session saved = forma().session();
    EXPECT_EQ(saved.z0, 75);
    EXPECT_EQ(saved.line.lengthM, 2.5);
    EXPECT_EQ(saved.markerFrequencyHz, 130e6);

    // Everything changed, then the session brings it back.
    closeMeasurement(forma());
    Form3Window.Unload();
    forma().impedanceList().setListIndex(0);
    typeAndEnter(forma().textField(Field::Text1), "10");
    ASSERT_TRUE(openSessionFrom(forma(), file("work.velmora")));
    EXPECT_EQ(forma().session(), saved);
    EXPECT_TRUE(Form3Window.isLoaded());
    EXPECT_EQ(Form3Window().inputField(LineField::Text2).Text(), "2,5");
    EXPECT_EQ(shown(BandOutput::MarkerFrequency), "130");
    EXPECT_TRUE(messages.empty()) << messages.front();

    // A damaged session changes nothing.
    std::ofstream(file("bad.velmora")) << "velmora-session = 1\nz0 = 75\nline.length = много\n";
    EXPECT_FALSE(openSessionFrom(forma(), file("bad.velmora")));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("Строка 3"), std::string::npos) << messages[0];
    EXPECT_EQ(forma().session(), saved);
    std::ofstream(file("odd.velmora")) << "velmora-session = 1\nz0 = 60\n";
    EXPECT_FALSE(openSessionFrom(forma(), file("odd.velmora")));
    EXPECT_EQ(messages.size(), 2u);
    EXPECT_EQ(forma().session(), saved);
}

} // namespace
} // namespace calculator

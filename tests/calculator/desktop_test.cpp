// The program as assistive technology and the keyboard meet it: every field
// named by its caption, every window a window with its title, the charts
// named and described; the menu's keys in every window; each window's tab
// chain in reading order.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "calculator/windows/band_window.h"
#include "calculator/windows/line_window.h"
#include "calculator/windows/matching_window.h"
#include "calculator/windows/smith_window.h"
#include "calculator/windows/voltage_window.h"
#include "program_test.h"
#include "toolkit/combo_box.h"

namespace calculator {
namespace {

class DesktopTest : public test::ProgramTest {
protected:
    void TearDown() override
    {
        Form4Window.Unload();
        Form3Window.Unload();
        ProgramTest::TearDown();
    }

    static std::string said(QObject* object, QAccessible::Text kind)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->text(kind).toStdString() : "<no interface>";
    }

    static QAccessible::Role role(QObject* object)
    {
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
        return face ? face->role() : QAccessible::NoRole;
    }

    // The fields a user can focus, in the form's own order of creation.
    static std::vector<QWidget*> fields(QWidget* window)
    {
        std::vector<QWidget*> found;
        for (QWidget* w : window->findChildren<QWidget*>())
            if ((qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) && w->focusPolicy() & Qt::TabFocus)
                found.push_back(w);
        return found;
    }

    // Everything Tab stops at in a window.
    static std::vector<QWidget*> focusable(QWidget* window)
    {
        std::vector<QWidget*> found;
        for (QWidget* w : window->findChildren<QWidget*>())
            if (w->isVisibleTo(window) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) &&
                !w->focusProxy())
                found.push_back(w);
        return found;
    }

    // Row by row from the top (widgets whose heights overlap share a row),
    // left to right within a row.
    static std::vector<QWidget*> readingOrder(std::vector<QWidget*> widgets)
    {
        const auto place = [](QWidget* w) { return w->mapTo(w->window(), QPoint(0, 0)); };
        std::sort(widgets.begin(), widgets.end(), [&](QWidget* a, QWidget* b) { return place(a).y() < place(b).y(); });
        std::vector<QWidget*> ordered;
        for (std::size_t i = 0; i < widgets.size();) {
            const int rowBottom = place(widgets[i]).y() + widgets[i]->height();
            std::size_t end = i + 1;
            while (end < widgets.size() && place(widgets[end]).y() < rowBottom)
                ++end;
            std::vector<QWidget*> row(widgets.begin() + static_cast<std::ptrdiff_t>(i),
                                      widgets.begin() + static_cast<std::ptrdiff_t>(end));
            std::sort(row.begin(), row.end(), [&](QWidget* a, QWidget* b) { return place(a).x() < place(b).x(); });
            ordered.insert(ordered.end(), row.begin(), row.end());
            i = end;
        }
        return ordered;
    }

    // The widgets as a reader of a failure wants them: what and where.
    static std::vector<std::string> names(const std::vector<QWidget*>& widgets)
    {
        std::vector<std::string> out;
        for (QWidget* w : widgets) {
            const QPoint at = w->mapTo(w->window(), QPoint(0, 0));
            out.push_back(w->objectName().toStdString() + "(" + w->metaObject()->className() + " " +
                          std::to_string(at.x()) + "," + std::to_string(at.y()) + ")");
        }
        return out;
    }

    static void activate(QWidget* window)
    {
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }

    // Where Tab takes the focus, from `start` on, `count` times.
    static std::vector<QWidget*> tabWalk(QWidget* start, int count)
    {
        activate(start->window());
        start->setFocus(Qt::TabFocusReason);
        std::vector<QWidget*> walk{QApplication::focusWidget()};
        for (int i = 0; i < count; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            walk.push_back(QApplication::focusWidget());
        }
        return walk;
    }
};

TEST_F(DesktopTest, EveryFieldOfTheMainWindowIsNamedByItsCaption)
{
    const std::vector<std::pair<QWidget*, std::string>> expected{
        {forma().impedanceList().widget(), "волновое сопротивление линии"},
        {forma().textField(Field::Text1).widget(), "активная составляющая, Ω"},
        {forma().textField(Field::Text2).widget(), "реактивная составляющая, Ω"},
        {forma().textField(Field::Text3).widget(), "коэффициент стоячей волны"},
        {forma().textField(Field::Text4).widget(), "коэффициент бегущей волны"},
        {forma().textField(Field::Text5).widget(), "коэффициент отражения по напряжению"},
        {forma().textField(Field::Text6).widget(), "коэффициент отражения по мощности"},
        {forma().textField(Field::Text7).widget(), "фаза коэффициента отражения, °"},
    };
    EXPECT_EQ(fields(forma().widget()).size(), expected.size());
    for (const auto& [field, name] : expected) {
        EXPECT_EQ(said(field, QAccessible::Name), name);
        // The caption's label is the field's label to assistive technology.
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(field);
        EXPECT_FALSE(face->relations(QAccessible::Label).isEmpty()) << name;
    }
    // The list's value is its entry, its name what it is for.
    EXPECT_EQ(role(forma().impedanceList().widget()), QAccessible::ComboBox);
    EXPECT_EQ(said(forma().impedanceList().widget(), QAccessible::Value), "50 Ω");
}

TEST_F(DesktopTest, WindowsAreWindowsWithTheirTitlesAndTheChartsSayWhatTheyShow)
{
    menuEntry("Линия и потери")->trigger();
    menuEntry("Круговая диаграмма")->trigger();
    typeAndEnter(forma().textField(Field::Text1), "100");
    for (QWidget* window : {forma().widget(), Form1Window().widget(), Form3Window().widget(), Form4Window().widget()}) {
        EXPECT_EQ(role(window), QAccessible::Window) << window->windowTitle().toStdString();
        EXPECT_EQ(said(window, QAccessible::Name), window->windowTitle().toStdString());
    }
    // Every field of the line window, inputs, results and lists, has its
    // caption.
    const std::vector<QWidget*> lineFields = fields(Form3Window().widget());
    EXPECT_GE(lineFields.size(), 4u + kLineOutputCount);
    for (QWidget* field : lineFields)
        EXPECT_FALSE(said(field, QAccessible::Name).empty()) << field->objectName().toStdString();
    EXPECT_EQ(said(Form3Window().inputField(LineField::Text1).widget(), QAccessible::Name), "частота, МГц");

    // A 100 Ω load on a 50 Ω line: VSWR 2.
    QWidget* smith = Form4Window().chartWidget();
    EXPECT_EQ(said(smith, QAccessible::Name), "круговая диаграмма");
    EXPECT_EQ(said(smith, QAccessible::Description), "нагрузка: R 100 Ω, X 0 Ω, КСВ 2");
    QWidget* plot = nullptr;
    for (QWidget* w : Form1Window().widget()->findChildren<QWidget*>())
        if (said(w, QAccessible::Name) == "график напряжения в линии")
            plot = w;
    ASSERT_NE(plot, nullptr) << "the voltage plot has its name";
    EXPECT_EQ(said(plot, QAccessible::Description), "напряжение вдоль линии, КСВ 2");
}

TEST_F(DesktopTest, TheMenusKeysWorkInEveryWindow)
{
    activate(forma().widget());
    QTest::keyClick(forma().widget(), Qt::Key_L, Qt::ControlModifier);
    ASSERT_TRUE(Form3Window.isLoaded());
    activate(Form3Window().widget());
    QTest::keyClick(Form3Window().inputField(LineField::Text2).widget(), Qt::Key_D, Qt::ControlModifier);
    ASSERT_TRUE(Form4Window.isLoaded()) << "Ctrl+D from the line window";
    Form3Window.Unload();
    activate(Form1Window().widget());
    QTest::keyClick(Form1Window().widget(), Qt::Key_L, Qt::ControlModifier);
    EXPECT_TRUE(Form3Window.isLoaded()) << "Ctrl+L from the voltage window";
    activate(Form4Window().widget());
    QTest::keyClick(Form4Window().widget(), Qt::Key_B, Qt::ControlModifier);
    EXPECT_TRUE(Form5Window.isLoaded()) << "Ctrl+B from the chart window";
    activate(Form5Window().widget());
    QTest::keyClick(Form5Window().widget(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(Form6Window.isLoaded()) << "Ctrl+M from the band window";

    // Every entry of the main menu with keys, those that open a dialog
    // (Ctrl+O, Ctrl+S) included, answers them in every window.
    int withKeys = 0;
    for (QAction* item : forma().widget()->findChild<QMenuBar*>()->actions())
        if (QMenu* menu = item->menu<QMenu*>())
            for (QAction* entry : menu->actions())
                if (!entry->shortcut().isEmpty()) {
                    ++withKeys;
                    EXPECT_EQ(entry->shortcutContext(), Qt::ApplicationShortcut) << entry->text().toStdString();
                }
    EXPECT_GE(withKeys, 6);
}

TEST_F(DesktopTest, TheMainWindowsTabChainIsTheListThenTheSevenFieldsInACycle)
{
    std::vector<QWidget*> expected{forma().impedanceList().widget()};
    for (int i = 1; i <= 7; ++i)
        expected.push_back(forma().textField(static_cast<Field>(i)).widget());
    expected.push_back(expected.front());
    EXPECT_EQ(tabWalk(expected.front(), 8), expected);
}

// Every window the "Вид" menu opens (the ones to come included) is a window
// to assistive technology, every stop of its tab chain has a name, and Tab
// goes through them in reading order, row by row from the top and left to
// right within a row, and from the last back to the first.
TEST_F(DesktopTest, EveryViewWindowsTabChainReadsTopToBottomInACycle)
{
    QMenu* view = nullptr;
    for (QAction* item : forma().widget()->findChild<QMenuBar*>()->actions())
        if (item->text() == QStringLiteral("Вид"))
            view = item->menu<QMenu*>();
    ASSERT_NE(view, nullptr);
    int walked = 0;
    for (QAction* entry : view->actions()) {
        if (entry->isSeparator() || !entry->isEnabled())
            continue;
        const QWidgetList before = QApplication::topLevelWidgets();
        entry->trigger();
        QApplication::processEvents();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (before.contains(window) || !window->isVisible())
                continue;
            EXPECT_EQ(role(window), QAccessible::Window) << window->windowTitle().toStdString();
            for (QWidget* stop : focusable(window))
                EXPECT_FALSE(said(stop, QAccessible::Name).empty())
                    << window->windowTitle().toStdString() << ": " << names({stop}).front();
            std::vector<QWidget*> expected = readingOrder(focusable(window));
            if (expected.size() < 2)
                continue;
            ++walked;
            expected.push_back(expected.front());
            const std::vector<QWidget*> walk = tabWalk(expected.front(), static_cast<int>(expected.size()) - 1);
            EXPECT_EQ(names(walk), names(expected)) << window->windowTitle().toStdString();
        }
    }
    EXPECT_GE(walked, 1) << "the line window at least has a chain";
}

} // namespace
} // namespace calculator

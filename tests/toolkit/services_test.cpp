/*
 * Tests the services around forms: message boxes, the boundary that turns escaping exceptions into
 * messages, menus, timers, link opening and pointer capture. Tests that expect messages or links
 * install a recorder in place of the real display and restore the previous one afterwards.
 * Handlers raise errors on purpose, and the recorded prompts, styles and counts show that each
 * error was reported and the program went on. Timer tests run the Qt event loop themselves,
 * because ticks arrive only while it runs.
 */
#include <filesystem>

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "recorders.h"
#include "runtime/error.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/menu_item.h"
#include "toolkit/timer.h"

namespace {

// Runs the event loop until done() holds or the time is up, and returns whether it held. The
// condition is evaluated on every round and once more for the result, so it should have no side
// effects and may still succeed at the deadline.
bool waitFor(const std::function<bool()>& done, int milliseconds = 2000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < milliseconds)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

TEST(MessageBox, RecorderReceivesPromptStyleAndTitle)
{
    MessageRecorder recorder;
    toolkit::MsgBox("НЕКОРРЕКТНЫЙ ВВОД\r\nКСВ", toolkit::vbCritical | toolkit::vbOKOnly, "");
    ASSERT_EQ(recorder.shown.size(), 1u);
    EXPECT_EQ(recorder.shown[0].prompt, "НЕКОРРЕКТНЫЙ ВВОД\r\nКСВ");
    EXPECT_EQ(recorder.shown[0].style, 16);
    EXPECT_EQ(recorder.shown[0].title, "");
}

TEST(HandlerBoundary, ErrorsEscapingAHandlerAreReportedAndTheProgramGoesOn)
{
    const DesktopLanguage english(QLocale::English);
    MessageRecorder recorder;
    toolkit::callHandler([] { runtime::raise(runtime::ErrorKind::DivisionByZero, "in gr"); });
    toolkit::callHandler([] { throw std::length_error("too long"); });
    toolkit::callHandler([] { (void)std::filesystem::absolute(""); });
    bool ranAfterwards = false;
    // Runs only if none of the three exceptions above got past callHandler.
    toolkit::callHandler([&] { ranAfterwards = true; });

    ASSERT_EQ(recorder.shown.size(), 3u);
    EXPECT_EQ(recorder.shown[0].prompt, "Run-time error '11':\r\n\r\nDivision by zero: in gr");
    EXPECT_EQ(recorder.shown[0].style, toolkit::vbCritical);
    // Foreign exceptions arrive as the run-time errors they stand for.
    EXPECT_EQ(recorder.shown[1].prompt, "Run-time error '440':\r\n\r\nAutomation error: too long");
    // rfind from position 0 can match only at the start, so a result of 0 means the prompt begins
    // with this text. The rest is the exception's own wording and is only printed on failure.
    EXPECT_EQ(recorder.shown[2].prompt.rfind("Run-time error '53':\r\n\r\nFile not found: ", 0), 0u)
        << recorder.shown[2].prompt;
    EXPECT_TRUE(ranAfterwards);
}

TEST(HandlerBoundary, ARussianDesktopReadsTheErrorInRussian)
{
    // Has to be alive while callHandler words the report; its destructor restores the previous
    // default locale for later tests.
    const DesktopLanguage russian(QLocale::Russian);
    MessageRecorder recorder;
    toolkit::callHandler([] { runtime::raise(runtime::ErrorKind::Overflow); });
    toolkit::callHandler([] { runtime::raise(runtime::ErrorKind::DivisionByZero, "in gr"); });
    // Not even a standard exception: still a numbered error in the desktop's language.
    toolkit::callHandler([] { throw 42; });
    ASSERT_EQ(recorder.shown.size(), 3u);
    EXPECT_EQ(recorder.shown[0].prompt, "Ошибка выполнения '6':\r\n\r\nПереполнение");
    // The message is translated, but the detail given by the code that raised the error is passed
    // on as it is.
    EXPECT_EQ(recorder.shown[1].prompt, "Ошибка выполнения '11':\r\n\r\nДеление на ноль: in gr");
    EXPECT_EQ(recorder.shown[2].prompt.rfind("Ошибка выполнения '440':\r\n\r\n", 0), 0u) << recorder.shown[2].prompt;
}

// One menu handler fails and the other counts its clicks, so a test can see that a failure in one
// leaves the other working.
class MenuForm : public toolkit::Form {
public:
    MenuForm()
    {
        exit = &addMenuItem("q", "Выход");
        exit->onClick([] { runtime::raise(runtime::ErrorKind::Overflow); });
        about = &addMenuItem("w", " ?");
        about->onClick([this] { ++aboutClicks; });
    }
    // Fails on every load, which must lead to a message and still leave the form loaded.
    void Form_Load() override { runtime::raise(runtime::ErrorKind::InvalidArgument, "load"); }
    int aboutClicks = 0;
    toolkit::MenuItem* exit = nullptr;
    toolkit::MenuItem* about = nullptr;
};

class SubmenuForm : public toolkit::Form {
public:
    SubmenuForm()
    {
        addMenuItem("q", "Выход");
        view = &addMenuItem("v", "Вид");
        // Added to the item "v" and not to the form, so it appears in that item's menu and the
        // menu bar keeps three entries.
        line = &view->addItem("l", "Линия и потери");
        line->setShortcut("Ctrl+L");
        line->onClick([this] { ++lineClicks; });
        addMenuItem("w", " ?");
    }
    int lineClicks = 0;
    toolkit::MenuItem* view = nullptr;
    toolkit::MenuItem* line = nullptr;
};

TEST(Menu, EntriesOfATopLevelItemHaveTheirShortcutsAndClicks)
{
    toolkit::FormInstance<SubmenuForm> form;
    form().Show();
    QWidget* window = form().widget();
    const QList<QAction*> topLevel = window->findChild<QMenuBar*>()->actions();
    ASSERT_EQ(topLevel.size(), 3);
    EXPECT_EQ(topLevel[1]->text(), QString::fromUtf8("Вид"));
    ASSERT_NE(topLevel[1]->menu<QMenu*>(), nullptr);
    // Compares action pointers: the menu holds exactly the one entry, and it is the same QAction
    // that the MenuItem exposes.
    EXPECT_EQ(topLevel[1]->menu<QMenu*>()->actions(), QList<QAction*>{form().line->action()});

    EXPECT_EQ(form().line->Shortcut(), "Ctrl+L");
    // Runs the action's handlers as choosing the entry would, without opening the menu.
    form().line->action()->trigger();
    EXPECT_EQ(form().lineClicks, 1);
    // A key name that cannot be understood is refused with an error, while the empty string below
    // is valid and removes the shortcut.
    EXPECT_THROW(form().line->setShortcut("Ctrl+Nothing"), runtime::RuntimeError);
    form().line->setShortcut("");
    EXPECT_EQ(form().line->Shortcut(), "");
    form.Unload();
}

class TimerForm : public toolkit::Form {
public:
    TimerForm() { timer = &addTimer("Timer1"); }
    toolkit::Timer* timer = nullptr;
};

TEST(HandlerBoundary, FailedLoadAndMenuHandlersAreReportedAndTheFormStaysUsable)
{
    MessageRecorder recorder;
    toolkit::FormInstance<MenuForm> form;
    form().Show();
    EXPECT_TRUE(form.isLoaded());
    ASSERT_EQ(recorder.shown.size(), 1u);

    form().exit->action()->trigger();
    form().about->action()->trigger();
    // One message came from Form_Load and one from the first item; the second item's click adds
    // none.
    EXPECT_EQ(recorder.shown.size(), 2u);
    EXPECT_EQ(form().aboutClicks, 1);
    form.Unload();
}

TEST(Timer, TicksOnTheEventLoopUntilItsIntervalIsZero)
{
    toolkit::FormInstance<TimerForm> form;
    toolkit::Timer& timer = *form().timer;
    int ticks = 0;
    timer.onTick([&] { ++ticks; });
    QApplication::processEvents();
    EXPECT_EQ(ticks, 0);  // a new timer has no interval

    timer.setInterval(10);
    // Waits for at least three ticks and sets no exact number, as the timing depends on the
    // machine's load.
    EXPECT_TRUE(waitFor([&] { return ticks >= 3; }));
    timer.setInterval(0);
    const int stoppedAt = ticks;
    // Five times the former interval, with the event loop running: a timer that was still active
    // would tick here.
    QTest::qWait(50);
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_THROW(timer.setInterval(-1), runtime::RuntimeError);
    form.Unload();
}

TEST(Timer, TickDoesNotReenterItsHandlerWhileAMessageBoxIsOpen)
{
    toolkit::FormInstance<TimerForm> form;
    toolkit::Timer& timer = *form().timer;
    int depth = 0;
    int deepest = 0;
    int ticks = 0;
    // A message box runs the event loop while it is open; the recorder
    // stands in for it by running the loop for a while.
    auto previous = toolkit::setMessageBoxHandler([](const std::string&, int, const std::string&) { QTest::qWait(60); });
    timer.onTick([&] {
        ++ticks;
        // The depth goes up on entry and down after the message box closes. A tick delivered while
        // the box is open would enter at depth 2 and be kept in deepest. With a 5 ms interval and
        // a box lasting 60 ms, several ticks fall due in that time.
        deepest = std::max(deepest, ++depth);
        toolkit::MsgBox("tick");
        --depth;
    });
    timer.setInterval(5);
    EXPECT_TRUE(waitFor([&] { return ticks >= 2; }));
    timer.setInterval(0);
    // The earlier handler comes back once the timer is stopped, so no further tick opens a box
    // through it.
    toolkit::setMessageBoxHandler(previous);
    EXPECT_EQ(deepest, 1);
    form.Unload();
}

TEST(Shell, LinkOpenerRecorderReceivesTheLink)
{
    std::vector<std::string> opened;
    auto previous = toolkit::setLinkOpener([&](const std::string& url) { opened.push_back(url); });
    toolkit::openLink("mailto:someone@example.org");
    toolkit::setLinkOpener(previous);
    EXPECT_EQ(opened, std::vector<std::string>{"mailto:someone@example.org"});
}

TEST(Shell, PointerCaptureDeliversMovesOutsideTheWidget)
{
    class MoveCounter : public QWidget {
    public:
        int moves = 0;
    protected:
        void mouseMoveEvent(QMouseEvent*) override { ++moves; }
    };
    QWidget window;
    window.resize(200, 200);
    auto* label = new MoveCounter;
    label->setParent(&window);
    // Covers x 10 to 59 and y 10 to 29 of the window. The move to (150, 150) is outside, so the
    // label sees it only through the capture.
    label->setGeometry(10, 10, 50, 20);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    toolkit::capturePointer(label);
    EXPECT_TRUE(toolkit::hasPointerCapture(label));
    QTest::mouseMove(&window, QPoint(150, 150));
    EXPECT_GE(label->moves, 1);
    toolkit::releasePointer(label);
    EXPECT_FALSE(toolkit::hasPointerCapture(label));
}

} // namespace

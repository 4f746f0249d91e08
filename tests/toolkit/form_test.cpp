/*
 * Tests the life of a form held by a FormInstance: the first reference creates and loads it, later
 * ones reuse it, Unload destroys it, and a reference after that makes a new one. ProbeForm counts
 * its handler calls in a static that outlives each form, and the FormTest fixture clears the
 * counts before a test and unloads the form after it. Geometry in twips, clicks and the close
 * event are checked on the same form. The small forms near the end unload themselves from inside
 * their own handlers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>

#include "recorders.h"
#include "runtime/error.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/units.h"

namespace {

using toolkit::Form;
using toolkit::FormInstance;

struct Counts {
    int constructed = 0;
    int loads = 0;
    int unloads = 0;
    int resizes = 0;
    int clicks = 0;
};

class ProbeForm : public Form {
public:
    ProbeForm()
    {
        ++counts.constructed;
        setClientSize(3000, 1500);
        label = &addLabel("Label1", 150, 150, 1200, 300);
        label->setCaption("метка");
    }
    void Form_Load() override { ++counts.loads; }
    void Form_Unload() override { ++counts.unloads; }
    void Form_Resize() override { ++counts.resizes; }
    void Form_Click() override { ++counts.clicks; }

    // Static, so that the unload count can be read after the form is gone and the constructor
    // count can span several forms.
    static inline Counts counts;
    // The label's widget is destroyed with the form, so the pointer must not be used after Unload.
    toolkit::Label* label = nullptr;
};

class FormTest : public testing::Test {
protected:
    void SetUp() override { ProbeForm::counts = {}; }
    void TearDown() override
    {
        // Does nothing if the test has already unloaded the form. Handling events afterwards lets
        // a postponed destruction finish before the next test.
        probe.Unload();
        QApplication::processEvents();
    }

    FormInstance<ProbeForm> probe;
};

TEST_F(FormTest, FirstReferenceLoadsOnceAndLaterReferencesReuseTheForm)
{
    EXPECT_FALSE(probe.isLoaded());
    ProbeForm& first = probe();
    ProbeForm& again = probe();
    probe.Load();
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(ProbeForm::counts.constructed, 1);
    EXPECT_EQ(ProbeForm::counts.loads, 1);
}

TEST_F(FormTest, UnloadRunsTheHandlerAndAReferenceAfterwardsMakesANewForm)
{
    probe().setLeft(1500);
    probe.Unload();
    EXPECT_FALSE(probe.isLoaded());
    EXPECT_EQ(ProbeForm::counts.unloads, 1);

    probe.Unload();  // nothing there: harmless
    EXPECT_EQ(ProbeForm::counts.unloads, 1);

    // The bare call is itself a reference, enough to construct and load a second form.
    probe();
    EXPECT_EQ(ProbeForm::counts.constructed, 2);
    EXPECT_EQ(ProbeForm::counts.loads, 2);
}

TEST_F(FormTest, UnloadDestroysTheWindowWithItsControls)
{
    // A QPointer turns null when its object is deleted, so destruction can be seen without
    // touching freed memory.
    QPointer<QWidget> window = probe().widget();
    QPointer<QWidget> label = probe().label->widget();
    probe.Unload();
    EXPECT_TRUE(window.isNull());
    EXPECT_TRUE(label.isNull());
}

TEST_F(FormTest, LeftAndTopAreTheOuterCornerAndTheClientAreaIsInTwips)
{
    ProbeForm& form = probe();
    form.Show();
    // Both values are multiples of 15, so at 96 dpi they are whole pixels, 200 and 133, and read
    // back without rounding loss.
    form.setLeft(3000);
    form.setTop(1995);
    EXPECT_EQ(form.widget()->frameGeometry().topLeft(),
              QPoint(toolkit::twipsToPixelsX(3000), toolkit::twipsToPixelsY(1995)));
    EXPECT_EQ(form.Left(), 3000);
    EXPECT_EQ(form.Top(), 1995);
    EXPECT_EQ(form.ScaleWidth(), 3000);
    EXPECT_EQ(form.ScaleHeight(), 1500);
    EXPECT_EQ(form.clientArea()->size(), QSize(toolkit::twipsToPixelsX(3000), toolkit::twipsToPixelsY(1500)));
}

TEST_F(FormTest, TwipsFollowTheScreensLogicalDpi)
{
    const double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchX();
    EXPECT_DOUBLE_EQ(toolkit::twipsPerPixelX(), 1440.0 / dpi);
    // The whole-number results hold at 96 dpi, where 1440 / 96 = 15 twips make a pixel and 6090 /
    // 15 = 406. At another resolution just the ratio is checked.
    if (dpi == 96.0) {
        EXPECT_EQ(toolkit::pixelsToTwipsX(1), 15);
        EXPECT_EQ(toolkit::twipsToPixelsX(6090), 406);
    }
}

TEST_F(FormTest, ClientPositionPlacesTheClientAreaBelowTheMenuBar)
{
    ProbeForm& form = probe();
    form.addMenuItem("q", "Выход");
    form.setClientPosition(2775, 1455);
    form.Show();
    const QPoint client = form.clientArea()->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(client, QPoint(toolkit::twipsToPixelsX(2775), toolkit::twipsToPixelsY(1455)));
    EXPECT_EQ(form.ScaleHeight(), 1500);  // the menu bar is not client area
}

TEST_F(FormTest, ShowingTheFormReportsItsSize)
{
    probe().Show();
    // A lower bound, since the number of resize events while a window appears depends on the
    // platform.
    EXPECT_GE(ProbeForm::counts.resizes, 1);
}

TEST_F(FormTest, ClickOnTheBackgroundIsAFormClickAndOnALabelIsNot)
{
    ProbeForm& form = probe();
    form.Show();
    QTest::mouseClick(form.label->widget(), Qt::LeftButton);
    EXPECT_EQ(ProbeForm::counts.clicks, 0);
    // The label ends at 150 + 1200 = 1350 twips, so x = 2500 lies on the bare background.
    QTest::mouseClick(form.clientArea(), Qt::LeftButton, {}, QPoint(toolkit::twipsToPixelsX(2500), 5));
    EXPECT_EQ(ProbeForm::counts.clicks, 1);
}

TEST_F(FormTest, CloseButtonUnloadsTheForm)
{
    probe().Show();
    QCloseEvent close;
    // sendEvent delivers the event before it returns, so the result can be checked at once. The
    // check uses isLoaded, because probe() would create a new form.
    QApplication::sendEvent(probe().widget(), &close);
    EXPECT_FALSE(probe.isLoaded());
    EXPECT_EQ(ProbeForm::counts.unloads, 1);
}

// Unloads itself when its background is clicked, as the About window does,
// and touches its own members afterwards.
class SelfClosingForm : public Form {
public:
    void Form_Click() override
    {
        Unload();
        // Writing to a member here is valid only because the form's destruction waits until the
        // handler is done.
        afterUnload = true;
    }
    bool afterUnload = false;
};

TEST(FormUnload, FormUnloadedInItsOwnHandlerLivesUntilTheHandlerIsDone)
{
    FormInstance<SelfClosingForm> form;
    form().Show();
    // Taken before the click, since form() after the unload would make another form.
    QPointer<QWidget> window = form().widget();
    QTest::mouseClick(form().clientArea(), Qt::LeftButton);
    // Right after the click the form counts as unloaded and its window is hidden, but the window
    // still exists; it is gone once events have been processed.
    EXPECT_FALSE(form.isLoaded());
    EXPECT_FALSE(window->isVisible());
    QApplication::processEvents();
    EXPECT_TRUE(window.isNull());
}

class ModalForm : public Form {
public:
    void Form_Load() override
    {
        // Loading happens at the first reference, before ShowModal starts. The zero timer puts the
        // unload off until events are handled; unloading directly here would be the error that
        // FormLoad tests.
        QTimer::singleShot(0, [this] { Form_Click(); });
    }
    void Form_Click() override { Unload(); }
};

TEST(FormModal, ShowModalReturnsWhenTheFormIsUnloaded)
{
    FormInstance<ModalForm> dialog;
    bool watchdogFired = false;
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // If the form's own unload did not end ShowModal, this would unload it after 5 seconds and set
    // the flag, so the test fails where it might otherwise hang.
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watchdogFired = true;
        dialog.Unload();
    });
    watchdog.start(5000);
    dialog().ShowModal();
    EXPECT_FALSE(watchdogFired);
    EXPECT_FALSE(dialog.isLoaded());
    QApplication::processEvents();
}

class UnloadsWhileLoading : public Form {
public:
    void Form_Load() override { Unload(); }
};

TEST(FormLoad, FormThatUnloadsItselfWhileLoadingIsAClearError)
{
    FormInstance<UnloadsWhileLoading> form;
    // The reference has no loaded form left to return, so it throws, and the instance stays empty.
    EXPECT_THROW(form(), runtime::RuntimeError);
    EXPECT_FALSE(form.isLoaded());
    QApplication::processEvents();
}

} // namespace

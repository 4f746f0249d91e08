/*
 * Tests a form that hosts a control created by its program id. The suite setup points the process
 * at a registry folder named after the process id and registers the test control's library there
 * before a test builds a form. HostForm sites the control in its constructor and stretches it over
 * the client area on resize. The tests reach the native widget through the form and read back
 * properties that show how the control was started. The static settings string is shared between
 * tests, so it is set before the first form() call, which constructs the form.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "automation/registry.h"
#include "recorders.h"
#include "runtime/error.h"
#include "toolkit/form.h"
#include "toolkit/hosted_control.h"
#include "toolkit/units.h"

namespace {

constexpr const char* TestControlProgId = "Velmora.ToolkitTestControl";

// A registry of this process's own, holding the test control only.
class HostingTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // The process id keeps test processes that run at the same time out of each other's
        // registry. Clearing the folder first drops what an earlier process with the same id left
        // there.
        const auto folder = std::filesystem::path(TOOLKIT_TEST_REGISTRY_ROOT) / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        ASSERT_EQ(::setenv("VELMORA_REGISTRY", (folder / "registry").c_str(), 1), 0);
        // A failed assertion above returns from the setup, so nothing is registered unless the
        // variable was set.
        automation::registerServerLibrary(TOOLKIT_TEST_CONTROL_SERVER);
    }
};

class HostForm : public toolkit::Form {
public:
    HostForm()
    {
        setClientSize(6090, 1830);
        setFont({.name = "Tahoma", .size = 8.25});
        control = &addControl("Graphics1", TestControlProgId, 960, 480, 3375, 2535, settings);
    }
    void Form_Resize() override { control->Move(0, 0, ScaleWidth(), ScaleHeight()); }

    // Read while the form is being constructed, and FormInstance passes no arguments, hence
    // static. The value outlives a test, so each test that uses HostForm sets or clears it first.
    static inline std::string settings;
    toolkit::HostedControl* control = nullptr;
};

TEST_F(HostingTest, ControlIsCreatedSitedEmbeddedAndSized)
{
    HostForm::settings.clear();
    toolkit::FormInstance<HostForm> form;
    QWidget* native = form().control->widget();
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->parentWidget(), form().clientArea());
    EXPECT_EQ(native->property("ambientName").toString(), "Graphics1");
    EXPECT_EQ(native->property("ambientFont").toString(), "Tahoma");
    EXPECT_EQ(native->property("started").toString(), "InitNew");
    // Checked before Show(): once the form is shown, Form_Resize replaces this rectangle with the
    // whole client area.
    EXPECT_EQ(native->geometry(), QRect(toolkit::twipsToPixelsX(960), toolkit::twipsToPixelsY(480),
                                        toolkit::twipsToPixelsX(3375), toolkit::twipsToPixelsY(2535)));
    form().Show();
    EXPECT_EQ(native->size(), form().clientArea()->size());
    EXPECT_TRUE(form().control->object());
    form.Unload();
}

TEST_F(HostingTest, SavedSettingsAreLoadedInsteadOfTheFirstTimeInitialisation)
{
    HostForm::settings = "Label = str:G1\n";
    toolkit::FormInstance<HostForm> form;
    EXPECT_EQ(form().control->widget()->property("started").toString(), "Load G1");
    EXPECT_EQ(form().control->savedSettings(), "Label = str:G1\n");
    form.Unload();
}

TEST_F(HostingTest, UnloadingTheFormClosesAndReleasesTheControl)
{
    HostForm::settings.clear();
    toolkit::FormInstance<HostForm> form;
    // A QPointer turns null when its object is destroyed, where a raw pointer would be left
    // dangling.
    QPointer<QWidget> native = form().control->widget();
    form.Unload();
    EXPECT_TRUE(native.isNull());
}

TEST_F(HostingTest, ControlEventsReachTheFormThroughTheBoundary)
{
    HostForm::settings.clear();
    MessageRecorder recorder;
    toolkit::FormInstance<HostForm> form;
    form().Show();
    std::vector<automation::DISPID> events;
    // The handler raises on purpose after noting the event: one click must give one event and one
    // reported message, with the error kept from leaving mouseClick.
    form().control->onEvent([&](automation::DISPID event, std::vector<automation::Variant>&) {
        events.push_back(event);
        runtime::raise(runtime::ErrorKind::Overflow);
    });
    QTest::mouseClick(form().control->widget(), Qt::LeftButton);
    EXPECT_EQ(events, std::vector<automation::DISPID>{-600});
    EXPECT_EQ(recorder.shown.size(), 1u);
    form.Unload();
}

TEST_F(HostingTest, UnregisteredClassIsAClearErrorAndTheFormIsNotLoaded)
{
    class Broken : public toolkit::Form {
    public:
        Broken() { addControl("X1", "Velmora.NoSuchControl", 0, 0, 100, 100); }
    };
    toolkit::FormInstance<Broken> form;
    // The error leaves the constructor through form(), so no instance exists and the form does not
    // count as loaded.
    EXPECT_THROW(form(), runtime::RuntimeError);
    EXPECT_FALSE(form.isLoaded());
}

} // namespace

#include <gtest/gtest.h>

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <filesystem>
#include <unistd.h>

#include "automation/registry.h"
#include "chart/tarvic_graphics.h"
#include "qthost/control_widget.h"
#include "runtime/error.h"

namespace {

constexpr const char* kTestControl = "Velmora.ToolkitTestControl";

class ControlWidgetTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const auto folder = std::filesystem::path(QTHOST_TEST_REGISTRY_ROOT) / std::to_string(::getpid());
        std::filesystem::remove_all(folder);
        ASSERT_EQ(::setenv("VELMORA_REGISTRY", folder.c_str(), 1), 0);
        automation::registerServerLibrary(QTHOST_TEST_CONTROL_SERVER);
        automation::registerServerLibrary(QTHOST_GRAPHICS_LIBRARY);
    }

    // The control's own window inside the helper.
    static QWidget* nativeOf(const qthost::ControlWidget& host)
    {
        const auto children = host.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly);
        return children.size() == 1 ? children.front() : nullptr;
    }
};

TEST_F(ControlWidgetTest, EmbedsTheControlAndFollowsTheLayout)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* host = new qthost::ControlWidget(kTestControl);
    host->setObjectName("Chart1");
    layout->addWidget(host);
    window.resize(300, 200);
    window.show();
    QApplication::processEvents();

    QWidget* native = nativeOf(*host);
    ASSERT_NE(native, nullptr);
    EXPECT_EQ(native->property("started").toString(), "InitNew");
    EXPECT_EQ(native->geometry(), QRect(0, 0, 300, 200));
    window.resize(420, 130);
    QApplication::processEvents();
    EXPECT_EQ(native->geometry(), QRect(0, 0, 420, 130));
    EXPECT_NE(host->dispatch(), nullptr);
}

TEST_F(ControlWidgetTest, ClickBecomesASignalAndDestructionReleasesTheControl)
{
    auto host = std::make_unique<qthost::ControlWidget>(kTestControl);
    host->resize(100, 80);
    host->show();
    QApplication::processEvents();
    QSignalSpy clicks(host.get(), &qthost::ControlWidget::clicked);
    QSignalSpy events(host.get(), &qthost::ControlWidget::eventRaised);
    const QPointer<QWidget> native = nativeOf(*host);
    ASSERT_TRUE(native);
    QTest::mouseClick(native, Qt::LeftButton);
    EXPECT_EQ(clicks.count(), 1);
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events.front().at(0).toInt(), -600);
    EXPECT_TRUE(events.front().at(1).toList().isEmpty());

    // The last reference goes with the helper: the control and its window are gone.
    host.reset();
    EXPECT_TRUE(native.isNull());
}

// The Smith chart's Click carries the impedance under the pointer.
TEST_F(ControlWidgetTest, EventArgumentsArriveAsQtValues)
{
    qthost::ControlWidget host(tarvic::kSmithChartProgId);
    host.resize(200, 200);
    host.show();
    QApplication::processEvents();
    QSignalSpy clicks(&host, &qthost::ControlWidget::clicked);
    QSignalSpy events(&host, &qthost::ControlWidget::eventRaised);
    QWidget* native = nativeOf(host);
    ASSERT_NE(native, nullptr);
    QTest::mouseClick(native, Qt::LeftButton, {}, native->rect().center());
    ASSERT_EQ(events.count(), 1);
    EXPECT_EQ(events.front().at(0).toInt(), tarvic::smith_events_dispid::Click);
    const QVariantList impedance = events.front().at(1).toList();
    ASSERT_EQ(impedance.size(), 2);
    EXPECT_EQ(impedance.at(0).typeId(), QMetaType::Double);
    EXPECT_GT(impedance.at(0).toDouble(), 0.0);  // R at the centre: the reference impedance
    EXPECT_EQ(impedance.at(1).typeId(), QMetaType::Double);
    EXPECT_EQ(clicks.count(), 1);
}

TEST_F(ControlWidgetTest, UnregisteredClassFailsTyped)
{
    try {
        qthost::ControlWidget host("Velmora.NoSuchControl");
        ADD_FAILURE() << "created";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::CannotCreateObject);
        EXPECT_NE(error.detail().find("Velmora.NoSuchControl"), std::string::npos) << error.detail();
    }
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

// Qt Designer's plugin as Qt Designer loads it: by path, through
// QPluginLoader, offering both charts in the velmora group and creating them
// live with their ProgID as a property.

#include <gtest/gtest.h>

#include <QApplication>
#include <QPluginLoader>
#include <QWidget>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <QtUiPlugin/QDesignerCustomWidgetInterface>
#include <filesystem>
#include <unistd.h>

#include "automation/registry.h"
#include "qthost/designed_control.h"

namespace {

TEST(DesignerPlugin, OffersBothChartsInTheVelmoraGroupAndCreatesThemLive)
{
    const auto folder = std::filesystem::path(QTHOST_TEST_REGISTRY_ROOT) / ("designer-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    ASSERT_EQ(::setenv("VELMORA_REGISTRY", folder.c_str(), 1), 0);
    automation::registerServerLibrary(QTHOST_GRAPHICS_LIBRARY);

    QPluginLoader loader(QStringLiteral(QTHOST_DESIGNER_PLUGIN));
    QObject* instance = loader.instance();
    ASSERT_NE(instance, nullptr) << loader.errorString().toStdString();
    auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(instance);
    ASSERT_NE(collection, nullptr);
    const QList<QDesignerCustomWidgetInterface*> entries = collection->customWidgets();
    ASSERT_EQ(entries.size(), 2);

    const std::pair<const char*, const char*> expected[] = {{"qthost::GraphicsChart", "Tarvic.Graphics"},
                                                            {"qthost::SmithChart", "Tarvic.SmithChart"}};
    QWidget form;
    for (int i = 0; i < 2; ++i) {
        QDesignerCustomWidgetInterface& entry = *entries[i];
        EXPECT_EQ(entry.name().toStdString(), expected[i].first);
        EXPECT_EQ(entry.group().toStdString(), "velmora");
        EXPECT_TRUE(entry.domXml().contains(QStringLiteral("<string>%1</string>").arg(expected[i].second)));
        QWidget* widget = entry.createWidget(&form);
        auto* placed = qobject_cast<qthost::DesignedControl*>(widget);
        ASSERT_NE(placed, nullptr) << expected[i].first;
        EXPECT_EQ(placed->property("progId").toString().toStdString(), expected[i].second);
        ASSERT_NE(placed->control(), nullptr) << placed->failure().toStdString();
        EXPECT_NE(placed->control()->dispatch(), nullptr);
    }
}

TEST(DesignedControl, AClassThatCannotBeMadeLeavesNoControlAndSaysWhy)
{
    qthost::DesignedControl placed;
    placed.setProgId(QStringLiteral("No.Such.Class"));
    EXPECT_EQ(placed.control(), nullptr);
    EXPECT_TRUE(placed.failure().contains(QStringLiteral("No.Such.Class"))) << placed.failure().toStdString();
    placed.setProgId(QString());
    EXPECT_TRUE(placed.failure().isEmpty());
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

// The surface and widget tests need a QApplication; the offscreen platform
// lets them run without a display.
#include <QApplication>

#include <gtest/gtest.h>

#include "toolkit/gui_start.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const auto application = toolkit::makeWidgetApplication(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

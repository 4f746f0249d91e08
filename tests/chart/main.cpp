// The control needs a widget application; tests run on Qt's offscreen
// platform unless the environment says otherwise.
#include <QApplication>
#include <QtGlobal>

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

// The toolkit's tests need a QApplication for the whole run; they run on
// Qt's offscreen platform unless told otherwise.
#include <gtest/gtest.h>

#include <QByteArray>
#include <QtGlobal>

#include "toolkit/application.h"

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    testing::InitGoogleTest(&argc, argv);
    toolkit::Application app(argc, argv);
    return RUN_ALL_TESTS();
}

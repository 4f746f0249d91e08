// velmora: the calculator of reflection quantities of a transmission line.
#include <QIcon>
#include <QLocale>
#include <QString>

#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "runtime/number_text.h"
#include "toolkit/application.h"
#include "toolkit/handler.h"

int main(int argc, char** argv)
{
    toolkit::Application app(argc, argv);
    // The one place the user's decimal separator is taken from the locale.
    const QString point = QLocale::system().decimalPoint();
    runtime::setDecimalSeparator(point.size() == 1 ? point.front().toLatin1() : '.');
    toolkit::setMessageBoxIcon(calculator::programIcon());
    calculator::FormaWindow.Load();
    return app.run();
}

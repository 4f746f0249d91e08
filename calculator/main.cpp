// velmora: the calculator of reflection quantities of a transmission line.
#include <QLocale>
#include <QString>

#include "calculator/main_window.h"
#include "runtime/number_text.h"
#include "toolkit/application.h"

int main(int argc, char** argv)
{
    toolkit::Application app(argc, argv);
    // The one place the user's decimal separator is taken from the locale.
    const QString point = QLocale::system().decimalPoint();
    runtime::setDecimalSeparator(point.size() == 1 ? point.front().toLatin1() : '.');
    calculator::FormaWindow.Load();
    return app.run();
}

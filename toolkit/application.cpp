#include "toolkit/application.h"

#include <QApplication>
#include <QLocale>

#include "runtime/error.h"
#include "toolkit/form_registry.h"
#include "toolkit/gui_start.h"
#include "toolkit/translations.h"

namespace toolkit {

Application::Application(int& argc, char** argv)
    : m_app(makeWidgetApplication(argc, argv))
{
    // Windows end the program by being unloaded, not by being closed.
    QApplication::setQuitOnLastWindowClosed(false);
    // Without them Qt's own menus and buttons would be English on any
    // desktop; a language Qt has no translation for keeps them so.
    useQtTranslations(QLocale());
    // What the component model says to the user (a class that cannot be
    // made, a registry file passed over) follows the desktop's language too.
    runtime::setUserLanguage(QLocale().language() == QLocale::Russian ? runtime::MessageLanguage::Russian
                                                                      : runtime::MessageLanguage::English);
}

Application::~Application()
{
    destroyAllForms();
}

int Application::run()
{
    if (registry::loadedFormCount() == 0) {
        registry::destroyPendingForms();
        return 0;
    }
    registry::setMainLoopRunning(true);
    const int status = QApplication::exec();
    registry::setMainLoopRunning(false);
    registry::destroyPendingForms();
    return status;
}

void destroyAllForms()
{
    registry::discardAll();
}

} // namespace toolkit

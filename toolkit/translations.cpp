#include "toolkit/translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace toolkit {

bool useQtTranslations(const QLocale& locale)
{
    // One translator for the process; it lives as long as the program.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    auto loaded = std::make_unique<QTranslator>();
    if (!loaded->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return false;
    translator = loaded.release();
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace toolkit

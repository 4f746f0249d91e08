#include "calculator/windows/cable_catalogue.h"

#include <QCoreApplication>

namespace calculator {

rf::Catalogue loadProgramCatalogue()
{
    const std::filesystem::path programDir = QCoreApplication::applicationDirPath().toStdString();
    return rf::loadCatalogue(rf::installedCatalogueFile(programDir), rf::userCatalogueFile());
}

} // namespace calculator

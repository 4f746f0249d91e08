// The window tests need one application for the whole run, on Qt's
// offscreen platform unless told otherwise, and a private class registry
// that holds the freshly built chart library: the voltage window creates its
// chart by ProgID, as the program does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QByteArray>
#include <QtGlobal>

#include "automation/registry.h"
#include "toolkit/application.h"

namespace {

std::filesystem::path makePrivateRegistry()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "velmora-window-tests-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot create a temporary registry folder");
    return pattern;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    testing::InitGoogleTest(&argc, argv);
    const std::filesystem::path registry = makePrivateRegistry();
    setenv("VELMORA_REGISTRY", registry.c_str(), 1);
    // The recent files' list too stays in the run's own folder.
    setenv("XDG_CONFIG_HOME", registry.c_str(), 1);
    toolkit::Application app(argc, argv);
    automation::registerServerLibrary(GRAPHICS_LIBRARY);
    const int result = RUN_ALL_TESTS();
    std::error_code ignored;
    std::filesystem::remove_all(registry, ignored);
    return result;
}

#pragma once
// The main of a benchmark program that creates the chart library's controls
// by ProgID, as any host does: a widget application (offscreen unless the
// environment names a platform) and the library registered in a registry
// folder of the run's own, which is removed at the end.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include "automation/registry.h"

namespace bench {

// releaseControls gives up the controls the benchmarks kept, while the
// application and the registry still stand.
template <class ReleaseControls>
int RunWithRegisteredServer(int argc, char** argv, const char* serverLibrary, ReleaseControls releaseControls)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", QByteArrayLiteral("offscreen"));
    QApplication app(argc, argv);
    std::string registry = (std::filesystem::temp_directory_path() / "velmora-bench-XXXXXX").string();
    if (!mkdtemp(registry.data()))
        return 1;
    setenv("VELMORA_REGISTRY", registry.c_str(), 1);
    automation::registerServerLibrary(serverLibrary);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    releaseControls();
    std::filesystem::remove_all(registry);
    return 0;
}

} // namespace bench

#pragma once
// What the benchmark programs that host the chart library's controls share:
// their main, with a widget application (offscreen unless the environment
// names a platform) and the library registered in a registry folder of the
// run's own, which is removed at the end; and a control created by ProgID,
// as any host creates it.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QByteArray>
#include <QtGlobal>

#include "automation/hosting.h"
#include "automation/hresult.h"
#include "automation/registry.h"

namespace bench {

// A control as its host holds it, initialised as new and placed at the
// size given.
struct HostedControl {
    automation::ComPtr<automation::IUnknown> object;
    automation::ComPtr<automation::IControl> host;
    automation::ComPtr<automation::IDispatch> dispatch;

    static HostedControl create(const std::string& progId, std::int32_t width, std::int32_t height)
    {
        HostedControl c;
        c.object = automation::createObject(progId);
        c.host = c.object.as<automation::IControl>(automation::IID_IControl);
        c.dispatch = c.object.as<automation::IDispatch>(automation::IID_IDispatch);
        automation::throwIfFailed(c.host->InitNew());
        automation::throwIfFailed(c.host->SetBounds(0, 0, width, height));
        return c;
    }
};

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

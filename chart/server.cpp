// The four entry points of the in-process server. They carry no logic of
// their own: the component run-time works from the type library and the
// class table.

#include "automation/server.h"
#include "chart/graphics/control.h"
#include "chart/common/server_objects.h"
#include "chart/smith/smith_control.h"
#include "chart/smith/smith_description.h"
#include "chart/graphics/type_library.h"

namespace chart {

namespace {

automation::IUnknown* CreateGraphics()
{
    auto* control = new GraphicsControl();
    control->AddRef();
    return static_cast<tarvic::GraphicsDual*>(control);
}

automation::IUnknown* CreateSmithChart()
{
    auto* control = new SmithChartControl();
    control->AddRef();
    return static_cast<tarvic::SmithChartDual*>(control);
}

automation::ServerModule& Module()
{
    static automation::ServerModule module(
        TarvicTypeLibrary(),
        {{&GraphicsClassDescription(), &CreateGraphics}, {&SmithChartClassDescription(), &CreateSmithChart}},
        ServerObjects());
    return module;
}

// Any address inside this library tells the registration where it lives.
const char kLibraryAnchor = 0;

} // namespace
} // namespace chart

#define TARVIC_EXPORT extern "C" __attribute__((visibility("default")))

TARVIC_EXPORT automation::HRESULT DllGetClassObject(const automation::Guid& clsid, const automation::Guid& iid,
                                                    void** object)
{
    return chart::Module().getClassObject(clsid, iid, object);
}

TARVIC_EXPORT automation::HRESULT DllCanUnloadNow()
{
    return chart::Module().canUnloadNow();
}

TARVIC_EXPORT automation::HRESULT DllRegisterServer()
{
    return chart::Module().registerServer(&chart::kLibraryAnchor);
}

TARVIC_EXPORT automation::HRESULT DllUnregisterServer()
{
    return chart::Module().unregisterServer();
}

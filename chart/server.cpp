// The four entry points of the in-process server. They carry no logic of
// their own: the component run-time works from the type library and the
// class table.

#include "chart/server_module.h"

namespace chart {

namespace {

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

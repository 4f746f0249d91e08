#include "chart/server_module.h"

#include "automation/hresult.h"
#include "chart/common/own_classes.h"
#include "chart/common/server_objects.h"
#include "chart/graphics/control.h"
#include "chart/graphics/type_library.h"
#include "chart/smith/smith_control.h"
#include "chart/smith/smith_description.h"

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

} // namespace

automation::ServerModule& Module()
{
    static automation::ServerModule module(
        TarvicTypeLibrary(),
        {{&GraphicsClassDescription(), &CreateGraphics}, {&SmithChartClassDescription(), &CreateSmithChart}},
        ServerObjects());
    return module;
}

automation::ComPtr<automation::IUnknown> CreateOwnObject(const automation::Guid& clsid)
{
    void* out = nullptr;
    automation::throwIfFailed(Module().getClassObject(clsid, automation::IID_IClassFactory, &out));
    const auto factory = automation::ComPtr<automation::IClassFactory>::adopt(static_cast<automation::IClassFactory*>(out));
    void* object = nullptr;
    automation::throwIfFailed(factory->CreateInstance(nullptr, automation::IID_IUnknown, &object));
    return automation::ComPtr<automation::IUnknown>::adopt(static_cast<automation::IUnknown*>(object));
}

} // namespace chart

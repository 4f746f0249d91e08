// The control's part in its host's persistence: first-time initialisation,
// load and save of the nine persisted settings, from its one table of them.

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/graphics/control.h"
#include "chart/common/persisted_switch.h"
#include "chart/common/settings_table.h"
#include "chart/graphics/type_library.h"

namespace chart {
namespace {

using automation::Variant;

// The defaults of the grid values, as the bag compares them.
Variant IntegerDefault(std::int16_t value)
{
    return Variant(value);
}

} // namespace

SettingsTable<GraphicsControl> GraphicsControl::PersistedSettings()
{
    using Row = PersistedSetting<GraphicsControl>;
    // Load and Save go in this order.
    static const Row table[] = {
        {"AutoDraw", +[](GraphicsControl& c) -> runtime::VBool& { return c.m_AutoDraw; }, kDefaultTrue, false, false},
        {"FrameVisible", +[](GraphicsControl& c) -> runtime::VBool& { return c.m_Grid.m_FrameVisible; },
         kDefaultFalse, true, false},
        {"GridVisible", +[](GraphicsControl& c) -> runtime::VBool& { return c.m_Grid.m_GridVisible; }, kDefaultFalse,
         true, false},
        {"GridScaleLeft", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_GridScaleLeft; },
         IntegerDefault(-10), true, true},
        {"GridScaleTop", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_GridScaleTop; }, IntegerDefault(10),
         true, true},
        {"GridScaleRight", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_GridScaleRight; },
         IntegerDefault(10), true, true},
        {"GridScaleBottom", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_GridScaleBottom; },
         IntegerDefault(-10), true, true},
        {"Griddx", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_Griddx; }, IntegerDefault(1), true, true},
        {"Griddy", +[](GraphicsControl& c) -> double& { return c.m_Grid.m_Griddy; }, IntegerDefault(1), true, true},
    };
    return table;
}

automation::HRESULT GraphicsControl::InitNew()
{
    return Member([&] { InitSettings(*this, PersistedSettings()); });
}

automation::HRESULT GraphicsControl::Load(const automation::PropertyBag& bag)
{
    // Loading neither lays out nor draws; the host's first sizing does.
    return Member([&] { LoadSettings(*this, PersistedSettings(), bag); });
}

automation::HRESULT GraphicsControl::Save(automation::PropertyBag& bag)
{
    return Member([&] { SaveSettings(*this, PersistedSettings(), bag); });
}

} // namespace chart

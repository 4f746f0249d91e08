// The Smith chart's part in its host's persistence: first-time
// initialisation, load and save of its five settings. The points, circles
// and arcs do not persist; a host adds them in code each time it runs.

#include <cmath>

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/common/persisted_switch.h"
#include "chart/common/settings_table.h"
#include "chart/smith/smith_control.h"

namespace chart {
namespace {

using automation::Variant;

constexpr std::int16_t kDefaultZ0 = 50;
constexpr std::int32_t kDefaultBackColor = 0xFFFFFF;  // white

bool IsReferenceImpedance(double z0)
{
    return z0 > 0 && !std::isinf(z0);
}

} // namespace

SettingsTable<SmithChartControl> SmithChartControl::PersistedSettings()
{
    using Row = PersistedSetting<SmithChartControl>;
    // Load and Save go in this order, as Graphics's do. A stored Z0 of 0 or
    // less is refused as its setter refuses it.
    static const Row table[] = {
        {"Z0", +[](SmithChartControl& c) -> double& { return c.m_Z0; }, Variant(kDefaultZ0), true, true,
         &IsReferenceImpedance, "the saved Z0 is not a finite number above 0"},
        {"GridVisible", +[](SmithChartControl& c) -> runtime::VBool& { return c.m_Settings.m_GridVisible; },
         kDefaultTrue, true, true},
        {"AdmittanceGrid", +[](SmithChartControl& c) -> runtime::VBool& { return c.m_Settings.m_AdmittanceGrid; },
         kDefaultFalse, true, true},
        // Stored only, as Graphics does: the host asks for the picture when
        // it wants it.
        {"AutoDraw", +[](SmithChartControl& c) -> runtime::VBool& { return c.m_AutoDraw; }, kDefaultTrue, false,
         true},
        {"BackColor", +[](SmithChartControl& c) -> std::int32_t& { return c.m_Settings.m_BackColor; },
         Variant(kDefaultBackColor), true, true},
    };
    return table;
}

automation::HRESULT SmithChartControl::InitNew()
{
    return Member([&] { InitSettings(*this, PersistedSettings()); });
}

automation::HRESULT SmithChartControl::Load(const automation::PropertyBag& bag)
{
    // A key that cannot be taken leaves the later settings with the zeros of
    // a new instance. Loading neither lays out nor draws.
    return Member([&] { LoadSettings(*this, PersistedSettings(), bag); });
}

automation::HRESULT SmithChartControl::Save(automation::PropertyBag& bag)
{
    // A value equal to its default is not stored. Before InitNew or after a
    // failed Load there is no Z0 that Load would take back, so there is
    // nothing to save: the same refusal as drawing marks without it.
    return Member([&] {
        if (!IsReferenceImpedance(m_Z0))
            runtime::raise(runtime::ErrorKind::InvalidArgument,
                           "the reference impedance Z0 must be a finite number above 0: the chart was never "
                           "initialised or its settings failed to load");
        SaveSettings(*this, PersistedSettings(), bag);
    });
}

} // namespace chart

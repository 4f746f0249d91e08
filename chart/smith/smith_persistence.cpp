// The Smith chart's part in its host's persistence: first-time
// initialisation, load and save of its five settings. The points, circles
// and arcs do not persist; a host adds them in code each time it runs.

#include <cmath>

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/common/persisted_switch.h"
#include "chart/smith/smith_control.h"

namespace chart {
namespace {

using automation::Variant;
using automation::VarType;

constexpr std::int16_t kDefaultZ0 = 50;
constexpr std::int32_t kDefaultBackColor = 0xFFFFFF;  // white

} // namespace

automation::HRESULT SmithChartControl::InitNew()
{
    return Member([&] {
        m_Z0 = kDefaultZ0;
        m_Settings.m_GridVisible = runtime::VTrue;
        m_Settings.m_AdmittanceGrid = runtime::VFalse;
        m_AutoDraw = runtime::VTrue;
        m_Settings.m_BackColor = kDefaultBackColor;
    });
}

automation::HRESULT SmithChartControl::Load(const automation::PropertyBag& bag)
{
    // In this order, one key at a time, as Graphics loads: a value that
    // cannot be taken ends the load at its key, the later settings keep the
    // zeros of a new instance. A stored Z0 of 0 or less is refused as its
    // setter refuses it. Loading neither lays out nor draws.
    return Member([&] {
        const double z0 = bag.read("Z0", VarType::R8, Variant(kDefaultZ0)).r8();
        if (!(z0 > 0) || std::isinf(z0))
            runtime::raise(runtime::ErrorKind::InvalidArgument, "the saved Z0 is not a finite number above 0");
        m_Z0 = z0;
        m_Settings.m_GridVisible = ReadSwitch(bag, "GridVisible", kDefaultTrue);
        m_Settings.m_AdmittanceGrid = ReadSwitch(bag, "AdmittanceGrid", kDefaultFalse);
        m_AutoDraw = ReadSwitch(bag, "AutoDraw", kDefaultTrue);
        m_Settings.m_BackColor = bag.read("BackColor", VarType::I4, Variant(kDefaultBackColor)).i4();
    });
}

automation::HRESULT SmithChartControl::Save(automation::PropertyBag& bag)
{
    // A value equal to its default is not stored. Before InitNew or after a
    // failed Load there is no Z0 that Load would take back, so there is
    // nothing to save: the same refusal as drawing marks without it.
    return Member([&] {
        if (!(m_Z0 > 0) || std::isinf(m_Z0))
            runtime::raise(runtime::ErrorKind::InvalidArgument,
                           "the reference impedance Z0 must be a finite number above 0: the chart was never "
                           "initialised or its settings failed to load");
        bag.write("Z0", Variant(m_Z0), Variant(kDefaultZ0));
        bag.write("GridVisible", Variant::fromVBool(m_Settings.m_GridVisible), kDefaultTrue);
        bag.write("AdmittanceGrid", Variant::fromVBool(m_Settings.m_AdmittanceGrid), kDefaultFalse);
        bag.write("AutoDraw", Variant::fromVBool(m_AutoDraw), kDefaultTrue);
        bag.write("BackColor", Variant(m_Settings.m_BackColor), Variant(kDefaultBackColor));
    });
}

} // namespace chart

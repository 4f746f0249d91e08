// The control's part in its host's persistence: first-time initialisation,
// load and save of the nine persisted settings.

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/graphics/control.h"
#include "chart/common/persisted_switch.h"
#include "chart/graphics/type_library.h"

namespace chart {
namespace {

using automation::Variant;
using automation::VarType;

// The defaults of the grid values, as the bag compares them: 16-bit
// integers, which a default-valued double equals.
Variant IntegerDefault(std::int16_t value)
{
    return Variant(value);
}

} // namespace

automation::HRESULT GraphicsControl::InitNew()
{
    return Member([&] {
        // FrameVisible and GridVisible keep the False of a new instance.
        m_Grid.m_GridScaleRight = 10;
        m_Grid.m_GridScaleTop = 10;
        m_Grid.m_GridScaleLeft = -10;
        m_Grid.m_GridScaleBottom = -10;
        m_Grid.m_Griddx = 1;
        m_Grid.m_Griddy = 1;
        m_AutoDraw = runtime::VTrue;
    });
}

automation::HRESULT GraphicsControl::Load(const automation::PropertyBag& bag)
{
    // In table order, one key at a time: a value that cannot be converted
    // ends the load at its key, the settings read before it keep their new
    // values and the later ones keep those of a new instance. Loading
    // neither lays out nor draws; the host's first sizing does.
    return Member([&] {
        const auto readDouble = [&](const char* key, std::int16_t def) {
            return bag.read(key, VarType::R8, IntegerDefault(def)).r8();
        };
        m_AutoDraw = ReadSwitch(bag, "AutoDraw", kDefaultTrue);
        m_Grid.m_FrameVisible = ReadSwitch(bag, "FrameVisible", kDefaultFalse);
        m_Grid.m_GridVisible = ReadSwitch(bag, "GridVisible", kDefaultFalse);
        m_Grid.m_GridScaleLeft = readDouble("GridScaleLeft", -10);
        m_Grid.m_GridScaleTop = readDouble("GridScaleTop", 10);
        m_Grid.m_GridScaleRight = readDouble("GridScaleRight", 10);
        m_Grid.m_GridScaleBottom = readDouble("GridScaleBottom", -10);
        m_Grid.m_Griddx = readDouble("Griddx", 1);
        m_Grid.m_Griddy = readDouble("Griddy", 1);
    });
}

automation::HRESULT GraphicsControl::Save(automation::PropertyBag& bag)
{
    // A value equal to its default is not stored.
    return Member([&] {
        bag.write("AutoDraw", Variant::fromVBool(m_AutoDraw), kDefaultTrue);
        bag.write("FrameVisible", Variant::fromVBool(m_Grid.m_FrameVisible), kDefaultFalse);
        bag.write("GridVisible", Variant::fromVBool(m_Grid.m_GridVisible), kDefaultFalse);
        bag.write("GridScaleLeft", Variant(m_Grid.m_GridScaleLeft), IntegerDefault(-10));
        bag.write("GridScaleTop", Variant(m_Grid.m_GridScaleTop), IntegerDefault(10));
        bag.write("GridScaleRight", Variant(m_Grid.m_GridScaleRight), IntegerDefault(10));
        bag.write("GridScaleBottom", Variant(m_Grid.m_GridScaleBottom), IntegerDefault(-10));
        bag.write("Griddx", Variant(m_Grid.m_Griddx), IntegerDefault(1));
        bag.write("Griddy", Variant(m_Grid.m_Griddy), IntegerDefault(1));
    });
}

} // namespace chart

// The control's part in its host's persistence: first-time initialisation,
// load and save of the nine persisted settings, from its one table of them,
// and of the data curves' settings (not their samples).

#include <string>

#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "chart/graphics/control.h"
#include "chart/common/persisted_switch.h"
#include "chart/common/settings_table.h"
#include "chart/graphics/type_library.h"

namespace chart {
namespace {

using automation::Variant;
using automation::VarType;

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
    return Member([&] {
        LoadSettings(*this, PersistedSettings(), bag);
        LoadDataCurves(bag);
    });
}

automation::HRESULT GraphicsControl::Save(automation::PropertyBag& bag)
{
    return Member([&] {
        SaveSettings(*this, PersistedSettings(), bag);
        SaveDataCurves(bag);
    });
}

namespace {

// "DataCurves" is the count, then each curve's settings under
// "DataCurve<position><setting>": Key, Color, Width, Style, AxisY.
std::string DataCurveKey(std::size_t position, const char* setting)
{
    return "DataCurve" + std::to_string(position) + setting;
}

} // namespace

void GraphicsControl::LoadDataCurves(const automation::PropertyBag& bag)
{
    // Curves come back without samples: a host gives them with
    // SetCurveData. A damaged setting ends the load at its key, the curves
    // read before it stay.
    m_DataCurves.clear();
    const std::int16_t count = bag.read("DataCurves", VarType::I2, IntegerDefault(0)).i2();
    if (count < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "DataCurves: a count of " + std::to_string(count));
    for (std::size_t i = 1; i <= static_cast<std::size_t>(count); ++i) {
        DataCurve curve;
        curve.key = bag.read(DataCurveKey(i, "Key"), VarType::BStr, Variant("")).bstr();
        curve.colour = bag.read(DataCurveKey(i, "Color"), VarType::I4, Variant(std::int32_t{0})).i4();
        curve.width = bag.read(DataCurveKey(i, "Width"), VarType::I2, IntegerDefault(1)).i2();
        const std::int16_t style = bag.read(DataCurveKey(i, "Style"), VarType::I2, IntegerDefault(0)).i2();
        curve.axisY = bag.read(DataCurveKey(i, "AxisY"), VarType::I2, IntegerDefault(0)).i2();
        if (curve.width < 1 || curve.width > 16 || style < tarvic::DataLine || style > tarvic::DataSteps
            || curve.axisY < 0)
            runtime::raise(runtime::ErrorKind::InvalidArgument, DataCurveKey(i, "") + ": width "
                                                                    + std::to_string(curve.width) + ", style "
                                                                    + std::to_string(style) + ", axis "
                                                                    + std::to_string(curve.axisY));
        curve.style = static_cast<DataStyle>(style);
        m_DataCurves.append(std::move(curve));
    }
}

void GraphicsControl::SaveDataCurves(automation::PropertyBag& bag) const
{
    const std::span<const DataCurve> curves = m_DataCurves.values();
    bag.write("DataCurves", Variant(m_DataCurves.count()), IntegerDefault(0));
    for (std::size_t i = 1; i <= curves.size(); ++i) {
        const DataCurve& curve = curves[i - 1];
        bag.write(DataCurveKey(i, "Key"), Variant(curve.key), Variant(""));
        bag.write(DataCurveKey(i, "Color"), Variant(std::int32_t{curve.colour}), Variant(std::int32_t{0}));
        bag.write(DataCurveKey(i, "Width"), Variant(curve.width), IntegerDefault(1));
        bag.write(DataCurveKey(i, "Style"), Variant(static_cast<std::int16_t>(curve.style)), IntegerDefault(0));
        bag.write(DataCurveKey(i, "AxisY"), Variant(curve.axisY), IntegerDefault(0));
    }
}

} // namespace chart

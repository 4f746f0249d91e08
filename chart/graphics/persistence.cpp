// The control's part in its host's persistence: first-time initialisation,
// load and save of the nine persisted settings, and of the data curves'
// settings (not their samples).

#include <string>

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
        LoadDataCurves(bag);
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

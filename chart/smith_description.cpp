#include "chart/smith_description.h"

#include "automation/dispatch.h"
#include "chart/tarvic_graphics.h"

namespace chart {
namespace {

using automation::MemberDescription;
using automation::MemberKind;
using automation::ParamDescription;
using automation::thunk;
using automation::VarType;

constexpr std::uint32_t kDualFlags = automation::IFACE_DUAL | automation::IFACE_NONEXTENSIBLE;
// Those of Graphics without OLEMISC_SIMPLEFRAME: the chart holds no
// controls of its host.
constexpr std::uint32_t kSmithChartMiscStatus = 0x20191;

MemberDescription Get(std::string_view name, automation::DISPID id, VarType type, automation::MemberThunk call)
{
    return {name, id, MemberKind::PropertyGet, {}, type, call};
}

MemberDescription Put(std::string_view name, automation::DISPID id, VarType type, automation::MemberThunk call)
{
    return {name, id, MemberKind::PropertyPut, {{"value", type}}, VarType::Empty, call};
}

MemberDescription Method(std::string_view name, automation::DISPID id, std::vector<ParamDescription> params,
                         automation::MemberThunk call)
{
    return {name, id, MemberKind::Method, std::move(params), VarType::Empty, call};
}

// Keys name an element or give its 1-based position, as the curve names
// of Graphics do.
ParamDescription KeyOrPosition()
{
    return {"Key", VarType::Variant, true, false};
}

} // namespace

const automation::InterfaceDescription& SmithChartDualDescription()
{
    using I = tarvic::SmithChartDual;
    namespace id = tarvic::smith_dispid;
    static const automation::InterfaceDescription description{
        "_SmithChart",
        tarvic::IID_SmithChartDual,
        kDualFlags | automation::IFACE_HIDDEN,
        {
            Get("Z0", id::Z0, VarType::R8, thunk<&I::get_Z0>()),
            Put("Z0", id::Z0, VarType::R8, thunk<&I::put_Z0>()),
            Get("GridVisible", id::GridVisible, VarType::Bool, thunk<&I::get_GridVisible>()),
            Put("GridVisible", id::GridVisible, VarType::Bool, thunk<&I::put_GridVisible>()),
            Get("AdmittanceGrid", id::AdmittanceGrid, VarType::Bool, thunk<&I::get_AdmittanceGrid>()),
            Put("AdmittanceGrid", id::AdmittanceGrid, VarType::Bool, thunk<&I::put_AdmittanceGrid>()),
            Get("AutoDraw", id::AutoDraw, VarType::Bool, thunk<&I::get_AutoDraw>()),
            Put("AutoDraw", id::AutoDraw, VarType::Bool, thunk<&I::put_AutoDraw>()),
            Get("BackColor", id::BackColor, VarType::I4, thunk<&I::get_BackColor>()),
            Put("BackColor", id::BackColor, VarType::I4, thunk<&I::put_BackColor>()),
            Get("PointsCount", id::PointsCount, VarType::I2, thunk<&I::get_PointsCount>()),
            Get("CirclesCount", id::CirclesCount, VarType::I2, thunk<&I::get_CirclesCount>()),
            Get("ArcsCount", id::ArcsCount, VarType::I2, thunk<&I::get_ArcsCount>()),
            Method("AddPoint", id::AddPoint,
                   {{"Key", VarType::BStr, true}, {"R", VarType::R8}, {"X", VarType::R8}, {"Color", VarType::I4},
                    {"Caption", VarType::BStr, true, true}},
                   thunk<&I::AddPoint>()),
            Method("DeletePoint", id::DeletePoint, {KeyOrPosition()}, thunk<&I::DeletePoint>()),
            Method("AddCircle", id::AddCircle,
                   {{"Key", VarType::BStr, true}, {"Magnitude", VarType::R8}, {"Color", VarType::I4}},
                   thunk<&I::AddCircle>()),
            Method("DeleteCircle", id::DeleteCircle, {KeyOrPosition()}, thunk<&I::DeleteCircle>()),
            Method("AddArc", id::AddArc,
                   {{"Key", VarType::BStr, true}, {"R", VarType::R8}, {"X", VarType::R8}, {"Length", VarType::R8},
                    {"Attenuation", VarType::R8}, {"Color", VarType::I4}},
                   thunk<&I::AddArc>()),
            Method("DeleteArc", id::DeleteArc, {KeyOrPosition()}, thunk<&I::DeleteArc>()),
            Method("Clear", id::Clear, {}, thunk<&I::Clear>()),
            Get("Image", id::Image, VarType::Dispatch, thunk<&I::get_Image>()),
            Method("DrawChart", id::DrawChart, {}, thunk<&I::DrawChart>()),
        }};
    return description;
}

const automation::InterfaceDescription& SmithChartEventsDescription()
{
    // Served by the hosts' sinks, so its member has no thunk here.
    static const automation::InterfaceDescription description{
        "__SmithChart",
        tarvic::IID_SmithChartEvents,
        automation::IFACE_DISPATCH_ONLY | automation::IFACE_HIDDEN | automation::IFACE_SOURCE,
        {Method("Click", tarvic::smith_events_dispid::Click, {{"R", VarType::R8}, {"X", VarType::R8}}, nullptr)}};
    return description;
}

const automation::ClassDescription& SmithChartClassDescription()
{
    static const automation::ClassDescription description{
        "SmithChart",
        tarvic::CLSID_SmithChart,
        tarvic::kSmithChartProgId,
        true,
        kSmithChartMiscStatus,
        0,
        &SmithChartDualDescription(),
        &SmithChartEventsDescription(),
    };
    return description;
}

} // namespace chart

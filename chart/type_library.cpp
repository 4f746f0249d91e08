#include "chart/type_library.h"

#include "automation/dispatch.h"
#include "chart/tarvic_graphics.h"

// Each description is built on first use, so that no other unit's static
// initialisation depends on the order in which units are initialised.

namespace chart {
namespace {

using automation::MemberDescription;
using automation::MemberKind;
using automation::ParamDescription;
using automation::thunk;
using automation::VarType;

constexpr std::uint32_t kDualFlags = automation::IFACE_DUAL | automation::IFACE_NONEXTENSIBLE;

MemberDescription Get(std::string_view name, automation::DISPID id, VarType type, automation::MemberThunk call,
                      std::vector<ParamDescription> params = {})
{
    return {name, id, MemberKind::PropertyGet, std::move(params), type, call};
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

ParamDescription VariantByRef(std::string_view name, bool optional = false)
{
    return {name, VarType::Variant, true, optional};
}

} // namespace

const automation::InterfaceDescription& GraphicsDualDescription()
{
    using I = tarvic::GraphicsDual;
    namespace id = tarvic::graphics_dispid;
    static const automation::InterfaceDescription description{
        "_Graphics",
        tarvic::IID_GraphicsDual,
        kDualFlags | automation::IFACE_HIDDEN,
        {
            Get("FrameVisible", id::FrameVisible, VarType::Bool, thunk<&I::get_FrameVisible>()),
            Put("FrameVisible", id::FrameVisible, VarType::Bool, thunk<&I::put_FrameVisible>()),
            Get("GridVisible", id::GridVisible, VarType::Bool, thunk<&I::get_GridVisible>()),
            Put("GridVisible", id::GridVisible, VarType::Bool, thunk<&I::put_GridVisible>()),
            Get("GridScaleLeft", id::GridScaleLeft, VarType::R8, thunk<&I::get_GridScaleLeft>()),
            Put("GridScaleLeft", id::GridScaleLeft, VarType::R8, thunk<&I::put_GridScaleLeft>()),
            Get("GridScaleTop", id::GridScaleTop, VarType::R8, thunk<&I::get_GridScaleTop>()),
            Put("GridScaleTop", id::GridScaleTop, VarType::R8, thunk<&I::put_GridScaleTop>()),
            Get("GridScaleRight", id::GridScaleRight, VarType::R8, thunk<&I::get_GridScaleRight>()),
            Put("GridScaleRight", id::GridScaleRight, VarType::R8, thunk<&I::put_GridScaleRight>()),
            Get("GridScaleBottom", id::GridScaleBottom, VarType::R8, thunk<&I::get_GridScaleBottom>()),
            Put("GridScaleBottom", id::GridScaleBottom, VarType::R8, thunk<&I::put_GridScaleBottom>()),
            Get("Griddx", id::Griddx, VarType::R8, thunk<&I::get_Griddx>()),
            Put("Griddx", id::Griddx, VarType::R8, thunk<&I::put_Griddx>()),
            Get("Griddy", id::Griddy, VarType::R8, thunk<&I::get_Griddy>()),
            Put("Griddy", id::Griddy, VarType::R8, thunk<&I::put_Griddy>()),
            Method("GridScale", id::GridScale,
                   {{"xLeft", VarType::R8}, {"yBottom", VarType::R8}, {"xRight", VarType::R8},
                    {"yTop", VarType::R8}, {"dx", VarType::R8}, {"dy", VarType::R8}},
                   thunk<&I::GridScale>()),
            Method("SetGridScaleAsFirstAxis", id::SetGridScaleAsFirstAxis, {}, thunk<&I::SetGridScaleAsFirstAxis>()),
            Get("AutoDraw", id::AutoDraw, VarType::Bool, thunk<&I::get_AutoDraw>()),
            Put("AutoDraw", id::AutoDraw, VarType::Bool, thunk<&I::put_AutoDraw>()),
            Method("DeleteAxisX", id::DeleteAxisX, {{"Index", VarType::I2}}, thunk<&I::DeleteAxisX>()),
            Method("DeleteAxisY", id::DeleteAxisY, {{"Index", VarType::I2}}, thunk<&I::DeleteAxisY>()),
            Get("GraphicsCount", id::GraphicsCount, VarType::I2, thunk<&I::get_GraphicsCount>()),
            Get("AxisXCount", id::AxisXCount, VarType::I2, thunk<&I::get_AxisXCount>()),
            Get("AxisYCount", id::AxisYCount, VarType::I2, thunk<&I::get_AxisYCount>()),
            Method("DeleteGraphic", id::DeleteGraphic, {VariantByRef("GraphicName")}, thunk<&I::DeleteGraphic>()),
            Get("Graphic", id::Graphic, VarType::Dispatch, thunk<&I::get_Graphic>(), {VariantByRef("GraphicName")}),
            Get("AxisX", id::AxisX, VarType::Dispatch, thunk<&I::get_AxisX>(), {VariantByRef("Index")}),
            Get("AxisY", id::AxisY, VarType::Dispatch, thunk<&I::get_AxisY>(), {VariantByRef("Index")}),
            Method("AddGraphic", id::AddGraphic, {{"GraphicName", VarType::BStr, true, true}},
                   thunk<&I::AddGraphic>()),
            Method("AddAxisX", id::AddAxisX,
                   {{"ScaleLeft", VarType::R8}, {"ScaleRight", VarType::R8}, {"dx", VarType::R8},
                    VariantByRef("GraphicName", true)},
                   thunk<&I::AddAxisX>()),
            Method("AddAxisY", id::AddAxisY,
                   {{"ScaleBottom", VarType::R8}, {"ScaleTop", VarType::R8}, {"dy", VarType::R8},
                    VariantByRef("GraphicName", true)},
                   thunk<&I::AddAxisY>()),
            Method("About", id::About, {}, thunk<&I::About>()),
            Get("Image", id::Image, VarType::Dispatch, thunk<&I::get_Image>()),
            Method("DrawGraphics", id::DrawGraphics, {}, thunk<&I::DrawGraphics>()),
        }};
    return description;
}

const automation::InterfaceDescription& GraphicsEventsDescription()
{
    // Served by the hosts' sinks, so its member has no thunk here.
    static const automation::InterfaceDescription description{
        "__Graphics",
        tarvic::IID_GraphicsEvents,
        automation::IFACE_DISPATCH_ONLY | automation::IFACE_HIDDEN | automation::IFACE_SOURCE,
        {Method("Click", tarvic::events_dispid::Click, {}, nullptr)}};
    return description;
}

const automation::InterfaceDescription& GraphicDescription()
{
    using I = tarvic::Graphic;
    namespace id = tarvic::graphic_dispid;
    static const automation::InterfaceDescription description{
        "Graphic",
        tarvic::IID_Graphic,
        kDualFlags,
        {
            Get("ScaleLeft", id::ScaleLeft, VarType::R8, thunk<&I::get_ScaleLeft>()),
            Put("ScaleLeft", id::ScaleLeft, VarType::R8, thunk<&I::put_ScaleLeft>()),
            Get("ScaleTop", id::ScaleTop, VarType::R8, thunk<&I::get_ScaleTop>()),
            Put("ScaleTop", id::ScaleTop, VarType::R8, thunk<&I::put_ScaleTop>()),
            Method("GraphicScale", id::GraphicScale,
                   {{"xLeft", VarType::R8}, {"yBottom", VarType::R8}, {"xRight", VarType::R8}, {"yTop", VarType::R8}},
                   thunk<&I::GraphicScale>()),
            Get("ScaleRight", id::ScaleRight, VarType::R8, thunk<&I::get_ScaleRight>()),
            Put("ScaleRight", id::ScaleRight, VarType::R8, thunk<&I::put_ScaleRight>()),
            Get("ScaleBottom", id::ScaleBottom, VarType::R8, thunk<&I::get_ScaleBottom>()),
            Put("ScaleBottom", id::ScaleBottom, VarType::R8, thunk<&I::put_ScaleBottom>()),
            Get("Color", id::Color, VarType::I4, thunk<&I::get_Color>()),
            Put("Color", id::Color, VarType::I4, thunk<&I::put_Color>()),
            Get("Formula", id::Formula, VarType::BStr, thunk<&I::get_Formula>()),
            Put("Formula", id::Formula, VarType::BStr, thunk<&I::put_Formula>()),
        }};
    return description;
}

const automation::InterfaceDescription& AxisXDescription()
{
    using I = tarvic::AxisX;
    namespace id = tarvic::axisx_dispid;
    static const automation::InterfaceDescription description{
        "AxisX",
        tarvic::IID_AxisX,
        kDualFlags,
        {
            Get("Label", id::Label, VarType::BStr, thunk<&I::get_Label>()),
            Put("Label", id::Label, VarType::BStr, thunk<&I::put_Label>()),
            Get("TextFormat", id::TextFormat, VarType::BStr, thunk<&I::get_TextFormat>()),
            Put("TextFormat", id::TextFormat, VarType::BStr, thunk<&I::put_TextFormat>()),
            Get("dx", id::dx, VarType::R8, thunk<&I::get_dx>()),
            Put("dx", id::dx, VarType::R8, thunk<&I::put_dx>()),
            Method("SetScaleAsGraphic", id::SetScaleAsGraphic, {VariantByRef("GraphicName")},
                   thunk<&I::SetScaleAsGraphic>()),
            Get("ScaleLeft", id::ScaleLeft, VarType::R8, thunk<&I::get_ScaleLeft>()),
            Put("ScaleLeft", id::ScaleLeft, VarType::R8, thunk<&I::put_ScaleLeft>()),
            Get("ScaleRight", id::ScaleRight, VarType::R8, thunk<&I::get_ScaleRight>()),
            Put("ScaleRight", id::ScaleRight, VarType::R8, thunk<&I::put_ScaleRight>()),
        }};
    return description;
}

const automation::InterfaceDescription& AxisYDescription()
{
    using I = tarvic::AxisY;
    namespace id = tarvic::axisy_dispid;
    static const automation::InterfaceDescription description{
        "AxisY",
        tarvic::IID_AxisY,
        kDualFlags,
        {
            Get("Label", id::Label, VarType::BStr, thunk<&I::get_Label>()),
            Put("Label", id::Label, VarType::BStr, thunk<&I::put_Label>()),
            Get("TextFormat", id::TextFormat, VarType::BStr, thunk<&I::get_TextFormat>()),
            Put("TextFormat", id::TextFormat, VarType::BStr, thunk<&I::put_TextFormat>()),
            Get("dy", id::dy, VarType::R8, thunk<&I::get_dy>()),
            Put("dy", id::dy, VarType::R8, thunk<&I::put_dy>()),
            Method("SetScaleAsGraphic", id::SetScaleAsGraphic, {VariantByRef("GraphicName")},
                   thunk<&I::SetScaleAsGraphic>()),
            Get("ScaleTop", id::ScaleTop, VarType::R8, thunk<&I::get_ScaleTop>()),
            Put("ScaleTop", id::ScaleTop, VarType::R8, thunk<&I::put_ScaleTop>()),
            Get("ScaleBottom", id::ScaleBottom, VarType::R8, thunk<&I::get_ScaleBottom>()),
            Put("ScaleBottom", id::ScaleBottom, VarType::R8, thunk<&I::put_ScaleBottom>()),
        }};
    return description;
}

const automation::ClassDescription& GraphicsClassDescription()
{
    static const automation::ClassDescription description{
        "Graphics",
        tarvic::CLSID_Graphics,
        tarvic::kProgId,
        true,
        kGraphicsMiscStatus,
        kToolboxBitmapId,
        &GraphicsDualDescription(),
        &GraphicsEventsDescription(),
    };
    return description;
}

const automation::TypeLibraryDescription& TarvicTypeLibrary()
{
    static const automation::TypeLibraryDescription library{
        "Tarvic",
        tarvic::LIBID_Tarvic,
        1,
        0,
        0x409,
        {&GraphicsDualDescription(), &GraphicsEventsDescription(), &GraphicDescription(), &AxisXDescription(),
         &AxisYDescription()},
        {&GraphicsClassDescription()},
    };
    return library;
}

} // namespace chart

#include "chart/type_library.h"

#include "automation/dispatch.h"
#include "chart/smith_description.h"
#include "chart/tarvic_graphics.h"

// Each description is built on first use, so that no other unit's static
// initialisation depends on the order in which units are initialised.

namespace chart {
namespace {

using automation::method;
using automation::optional;
using automation::propertyGet;
using automation::propertyPut;

constexpr std::uint32_t kDualFlags = automation::IFACE_DUAL | automation::IFACE_NONEXTENSIBLE;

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
            propertyGet<&I::get_FrameVisible>("FrameVisible", id::FrameVisible),
            propertyPut<&I::put_FrameVisible>("FrameVisible", id::FrameVisible),
            propertyGet<&I::get_GridVisible>("GridVisible", id::GridVisible),
            propertyPut<&I::put_GridVisible>("GridVisible", id::GridVisible),
            propertyGet<&I::get_GridScaleLeft>("GridScaleLeft", id::GridScaleLeft),
            propertyPut<&I::put_GridScaleLeft>("GridScaleLeft", id::GridScaleLeft),
            propertyGet<&I::get_GridScaleTop>("GridScaleTop", id::GridScaleTop),
            propertyPut<&I::put_GridScaleTop>("GridScaleTop", id::GridScaleTop),
            propertyGet<&I::get_GridScaleRight>("GridScaleRight", id::GridScaleRight),
            propertyPut<&I::put_GridScaleRight>("GridScaleRight", id::GridScaleRight),
            propertyGet<&I::get_GridScaleBottom>("GridScaleBottom", id::GridScaleBottom),
            propertyPut<&I::put_GridScaleBottom>("GridScaleBottom", id::GridScaleBottom),
            propertyGet<&I::get_Griddx>("Griddx", id::Griddx),
            propertyPut<&I::put_Griddx>("Griddx", id::Griddx),
            propertyGet<&I::get_Griddy>("Griddy", id::Griddy),
            propertyPut<&I::put_Griddy>("Griddy", id::Griddy),
            method<&I::GridScale>("GridScale", id::GridScale, {"xLeft", "yBottom", "xRight", "yTop", "dx", "dy"}),
            method<&I::SetGridScaleAsFirstAxis>("SetGridScaleAsFirstAxis", id::SetGridScaleAsFirstAxis),
            propertyGet<&I::get_AutoDraw>("AutoDraw", id::AutoDraw),
            propertyPut<&I::put_AutoDraw>("AutoDraw", id::AutoDraw),
            method<&I::DeleteAxisX>("DeleteAxisX", id::DeleteAxisX, {"Index"}),
            method<&I::DeleteAxisY>("DeleteAxisY", id::DeleteAxisY, {"Index"}),
            propertyGet<&I::get_GraphicsCount>("GraphicsCount", id::GraphicsCount),
            propertyGet<&I::get_AxisXCount>("AxisXCount", id::AxisXCount),
            propertyGet<&I::get_AxisYCount>("AxisYCount", id::AxisYCount),
            method<&I::DeleteGraphic>("DeleteGraphic", id::DeleteGraphic, {"GraphicName"}),
            propertyGet<&I::get_Graphic>("Graphic", id::Graphic, {"GraphicName"}),
            propertyGet<&I::get_AxisX>("AxisX", id::AxisX, {"Index"}),
            propertyGet<&I::get_AxisY>("AxisY", id::AxisY, {"Index"}),
            method<&I::AddGraphic>("AddGraphic", id::AddGraphic, {optional("GraphicName")}),
            method<&I::AddAxisX>("AddAxisX", id::AddAxisX, {"ScaleLeft", "ScaleRight", "dx", optional("GraphicName")}),
            method<&I::AddAxisY>("AddAxisY", id::AddAxisY, {"ScaleBottom", "ScaleTop", "dy", optional("GraphicName")}),
            method<&I::About>("About", id::About),
            propertyGet<&I::get_Image>("Image", id::Image),
            method<&I::DrawGraphics>("DrawGraphics", id::DrawGraphics),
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
        {automation::sinkMethod("Click", tarvic::events_dispid::Click)}};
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
            propertyGet<&I::get_ScaleLeft>("ScaleLeft", id::ScaleLeft),
            propertyPut<&I::put_ScaleLeft>("ScaleLeft", id::ScaleLeft),
            propertyGet<&I::get_ScaleTop>("ScaleTop", id::ScaleTop),
            propertyPut<&I::put_ScaleTop>("ScaleTop", id::ScaleTop),
            method<&I::GraphicScale>("GraphicScale", id::GraphicScale, {"xLeft", "yBottom", "xRight", "yTop"}),
            propertyGet<&I::get_ScaleRight>("ScaleRight", id::ScaleRight),
            propertyPut<&I::put_ScaleRight>("ScaleRight", id::ScaleRight),
            propertyGet<&I::get_ScaleBottom>("ScaleBottom", id::ScaleBottom),
            propertyPut<&I::put_ScaleBottom>("ScaleBottom", id::ScaleBottom),
            propertyGet<&I::get_Color>("Color", id::Color),
            propertyPut<&I::put_Color>("Color", id::Color),
            propertyGet<&I::get_Formula>("Formula", id::Formula),
            propertyPut<&I::put_Formula>("Formula", id::Formula),
        }};
    return description;
}

namespace {

// The two axis interfaces publish the same members in the same places; only
// the names of the step and of the scale's two ends, and the member
// functions behind them, differ.
struct HorizontalAxisMembers {
    using I = tarvic::AxisX;
    static constexpr std::string_view kName = "AxisX";
    static constexpr automation::Guid kIid = tarvic::IID_AxisX;
    static constexpr std::string_view kStep = "dx", kFirstEnd = "ScaleLeft", kSecondEnd = "ScaleRight";
    static constexpr auto getStep = &I::get_dx;
    static constexpr auto putStep = &I::put_dx;
    static constexpr auto getFirstEnd = &I::get_ScaleLeft;
    static constexpr auto putFirstEnd = &I::put_ScaleLeft;
    static constexpr auto getSecondEnd = &I::get_ScaleRight;
    static constexpr auto putSecondEnd = &I::put_ScaleRight;
};

struct VerticalAxisMembers {
    using I = tarvic::AxisY;
    static constexpr std::string_view kName = "AxisY";
    static constexpr automation::Guid kIid = tarvic::IID_AxisY;
    static constexpr std::string_view kStep = "dy", kFirstEnd = "ScaleTop", kSecondEnd = "ScaleBottom";
    static constexpr auto getStep = &I::get_dy;
    static constexpr auto putStep = &I::put_dy;
    static constexpr auto getFirstEnd = &I::get_ScaleTop;
    static constexpr auto putFirstEnd = &I::put_ScaleTop;
    static constexpr auto getSecondEnd = &I::get_ScaleBottom;
    static constexpr auto putSecondEnd = &I::put_ScaleBottom;
};

template <class M>
automation::InterfaceDescription AxisDescription()
{
    using I = typename M::I;
    // Both interfaces give a member the same DISPID in the same place.
    namespace id = tarvic::axisx_dispid;
    return {
        M::kName,
        M::kIid,
        kDualFlags,
        {
            propertyGet<&I::get_Label>("Label", id::Label),
            propertyPut<&I::put_Label>("Label", id::Label),
            propertyGet<&I::get_TextFormat>("TextFormat", id::TextFormat),
            propertyPut<&I::put_TextFormat>("TextFormat", id::TextFormat),
            propertyGet<M::getStep>(M::kStep, id::dx),
            propertyPut<M::putStep>(M::kStep, id::dx),
            method<&I::SetScaleAsGraphic>("SetScaleAsGraphic", id::SetScaleAsGraphic, {"GraphicName"}),
            propertyGet<M::getFirstEnd>(M::kFirstEnd, id::ScaleLeft),
            propertyPut<M::putFirstEnd>(M::kFirstEnd, id::ScaleLeft),
            propertyGet<M::getSecondEnd>(M::kSecondEnd, id::ScaleRight),
            propertyPut<M::putSecondEnd>(M::kSecondEnd, id::ScaleRight),
        }};
}

static_assert(tarvic::axisy_dispid::Label == tarvic::axisx_dispid::Label
              && tarvic::axisy_dispid::TextFormat == tarvic::axisx_dispid::TextFormat
              && tarvic::axisy_dispid::dy == tarvic::axisx_dispid::dx
              && tarvic::axisy_dispid::SetScaleAsGraphic == tarvic::axisx_dispid::SetScaleAsGraphic
              && tarvic::axisy_dispid::ScaleTop == tarvic::axisx_dispid::ScaleLeft
              && tarvic::axisy_dispid::ScaleBottom == tarvic::axisx_dispid::ScaleRight);

} // namespace

const automation::InterfaceDescription& AxisXDescription()
{
    static const automation::InterfaceDescription description = AxisDescription<HorizontalAxisMembers>();
    return description;
}

const automation::InterfaceDescription& AxisYDescription()
{
    static const automation::InterfaceDescription description = AxisDescription<VerticalAxisMembers>();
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
         &AxisYDescription(), &SmithChartDualDescription(), &SmithChartEventsDescription()},
        {&GraphicsClassDescription(), &SmithChartClassDescription()},
    };
    return library;
}

} // namespace chart

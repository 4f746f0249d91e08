#include "chart/graphics/type_library.h"

#include "automation/dispatch.h"
#include "chart/common/description_parts.h"
#include "chart/graphics/data_interface.h"
#include "chart/smith/smith_description.h"
#include "chart/tarvic_graphics.h"

// Each description is built on first use, so that no other unit's static
// initialisation depends on the order in which units are initialised.

namespace chart {
namespace {

using automation::method;
using automation::optional;
using automation::propertyGet;

} // namespace

const automation::InterfaceDescription& GraphicsDualDescription()
{
    using I = tarvic::GraphicsDual;
    namespace id = tarvic::graphics_dispid;
    static const automation::InterfaceDescription description = defaultInterface(
        "_Graphics",
        tarvic::IID_GraphicsDual,
        members(
            readWrite<&I::get_FrameVisible, &I::put_FrameVisible>("FrameVisible", id::FrameVisible),
            readWrite<&I::get_GridVisible, &I::put_GridVisible>("GridVisible", id::GridVisible),
            readWrite<&I::get_GridScaleLeft, &I::put_GridScaleLeft>("GridScaleLeft", id::GridScaleLeft),
            readWrite<&I::get_GridScaleTop, &I::put_GridScaleTop>("GridScaleTop", id::GridScaleTop),
            readWrite<&I::get_GridScaleRight, &I::put_GridScaleRight>("GridScaleRight", id::GridScaleRight),
            readWrite<&I::get_GridScaleBottom, &I::put_GridScaleBottom>("GridScaleBottom", id::GridScaleBottom),
            readWrite<&I::get_Griddx, &I::put_Griddx>("Griddx", id::Griddx),
            readWrite<&I::get_Griddy, &I::put_Griddy>("Griddy", id::Griddy),
            method<&I::GridScale>("GridScale", id::GridScale, {"xLeft", "yBottom", "xRight", "yTop", "dx", "dy"}),
            method<&I::SetGridScaleAsFirstAxis>("SetGridScaleAsFirstAxis", id::SetGridScaleAsFirstAxis),
            readWrite<&I::get_AutoDraw, &I::put_AutoDraw>("AutoDraw", id::AutoDraw),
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
            method<&I::DrawGraphics>("DrawGraphics", id::DrawGraphics)));
    return description;
}

const automation::InterfaceDescription& GraphicsEventsDescription()
{
    static const automation::InterfaceDescription description = eventInterface(
        "__Graphics", tarvic::IID_GraphicsEvents,
        {automation::sinkEvent<tarvic::event_signature::GraphicsClick>("Click", tarvic::events_dispid::Click),
         automation::sinkEvent<tarvic::event_signature::GraphicsPlotClick>(
             "PlotClick", tarvic::graphics_data_events_dispid::PlotClick, {"X", "Y"})});
    return description;
}

const automation::InterfaceDescription& GraphicsDataDescription()
{
    using I = tarvic::GraphicsDataDual;
    namespace id = tarvic::graphics_data_dispid;
    static const automation::InterfaceDescription description{
        "_GraphicsData",
        tarvic::IID_GraphicsData,
        kDualFlags,
        members(method<&I::AddDataCurve>("AddDataCurve", id::AddDataCurve, {"Key", "X", "Y", "Color"}),
                method<&I::SetCurveData>("SetCurveData", id::SetCurveData, {"Key", "X", "Y"}),
                method<&I::DeleteDataCurve>("DeleteDataCurve", id::DeleteDataCurve, {"Key"}),
                method<&I::SetCurveStyle>("SetCurveStyle", id::SetCurveStyle, {"Key", "Color", "Width", "Style"}),
                method<&I::SetCurveAxisY>("SetCurveAxisY", id::SetCurveAxisY, {"Key", "AxisY"}),
                propertyGet<&I::get_DataCurveCount>("DataCurveCount", id::DataCurveCount),
                propertyGet<&I::get_DataPointCount>("DataPointCount", id::DataPointCount, {"Key"}),
                method<&I::SetMarker>("SetMarker", id::SetMarker, {"Key", "X", "Color", optional("Caption")}),
                method<&I::DeleteMarker>("DeleteMarker", id::DeleteMarker, {"Key"}),
                propertyGet<&I::get_MarkerCount>("MarkerCount", id::MarkerCount),
                method<&I::ClearData>("ClearData", id::ClearData))};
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
        members(
            readWrite<&I::get_ScaleLeft, &I::put_ScaleLeft>("ScaleLeft", id::ScaleLeft),
            readWrite<&I::get_ScaleTop, &I::put_ScaleTop>("ScaleTop", id::ScaleTop),
            method<&I::GraphicScale>("GraphicScale", id::GraphicScale, {"xLeft", "yBottom", "xRight", "yTop"}),
            readWrite<&I::get_ScaleRight, &I::put_ScaleRight>("ScaleRight", id::ScaleRight),
            readWrite<&I::get_ScaleBottom, &I::put_ScaleBottom>("ScaleBottom", id::ScaleBottom),
            readWrite<&I::get_Color, &I::put_Color>("Color", id::Color),
            readWrite<&I::get_Formula, &I::put_Formula>("Formula", id::Formula))};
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
        members(
            readWrite<&I::get_Label, &I::put_Label>("Label", id::Label),
            readWrite<&I::get_TextFormat, &I::put_TextFormat>("TextFormat", id::TextFormat),
            readWrite<M::getStep, M::putStep>(M::kStep, id::dx),
            method<&I::SetScaleAsGraphic>("SetScaleAsGraphic", id::SetScaleAsGraphic, {"GraphicName"}),
            readWrite<M::getFirstEnd, M::putFirstEnd>(M::kFirstEnd, id::ScaleLeft),
            readWrite<M::getSecondEnd, M::putSecondEnd>(M::kSecondEnd, id::ScaleRight))};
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
         &AxisYDescription(), &SmithChartDualDescription(), &SmithChartEventsDescription(),
         &SmithChartDataDescription(), &GraphicsDataDescription()},
        {&GraphicsClassDescription(), &SmithChartClassDescription()},
    };
    return library;
}

} // namespace chart

#include "chart/smith/smith_description.h"

#include "automation/dispatch.h"
#include "chart/common/description_parts.h"
#include "chart/tarvic_graphics.h"

namespace chart {
namespace {

using automation::method;
using automation::optional;
using automation::propertyGet;
// Those of Graphics without OLEMISC_SIMPLEFRAME: the chart holds no
// controls of its host.
constexpr std::uint32_t kSmithChartMiscStatus = 0x20191;

} // namespace

const automation::InterfaceDescription& SmithChartDualDescription()
{
    using I = tarvic::SmithChartDual;
    namespace id = tarvic::smith_dispid;
    static const automation::InterfaceDescription description = defaultInterface(
        "_SmithChart",
        tarvic::IID_SmithChartDual,
        members(
            readWrite<&I::get_Z0, &I::put_Z0>("Z0", id::Z0),
            readWrite<&I::get_GridVisible, &I::put_GridVisible>("GridVisible", id::GridVisible),
            readWrite<&I::get_AdmittanceGrid, &I::put_AdmittanceGrid>("AdmittanceGrid", id::AdmittanceGrid),
            readWrite<&I::get_AutoDraw, &I::put_AutoDraw>("AutoDraw", id::AutoDraw),
            readWrite<&I::get_BackColor, &I::put_BackColor>("BackColor", id::BackColor),
            propertyGet<&I::get_PointsCount>("PointsCount", id::PointsCount),
            propertyGet<&I::get_CirclesCount>("CirclesCount", id::CirclesCount),
            propertyGet<&I::get_ArcsCount>("ArcsCount", id::ArcsCount),
            method<&I::AddPoint>("AddPoint", id::AddPoint, {"Key", "R", "X", "Color", optional("Caption")}),
            // Keys name an element or give its 1-based position, as the
            // curve names of Graphics do.
            method<&I::DeletePoint>("DeletePoint", id::DeletePoint, {"Key"}),
            method<&I::AddCircle>("AddCircle", id::AddCircle, {"Key", "Magnitude", "Color"}),
            method<&I::DeleteCircle>("DeleteCircle", id::DeleteCircle, {"Key"}),
            method<&I::AddArc>("AddArc", id::AddArc, {"Key", "R", "X", "Length", "Attenuation", "Color"}),
            method<&I::DeleteArc>("DeleteArc", id::DeleteArc, {"Key"}),
            method<&I::Clear>("Clear", id::Clear),
            propertyGet<&I::get_Image>("Image", id::Image),
            method<&I::DrawChart>("DrawChart", id::DrawChart)));
    return description;
}

const automation::InterfaceDescription& SmithChartDataDescription()
{
    using I = tarvic::SmithChartData;
    namespace id = tarvic::smith_data_dispid;
    static const automation::InterfaceDescription description{
        "_SmithChartData", tarvic::IID_SmithChartData, kDualFlags,
        members(method<&I::AddPath>("AddPath", id::AddPath, {"Key", "R", "X", "Kind", "Amount", "Color"}),
                method<&I::DeletePath>("DeletePath", id::DeletePath, {"Key"}),
                propertyGet<&I::get_PathsCount>("PathsCount", id::PathsCount),
                method<&I::AddTrace>("AddTrace", id::AddTrace, {"Key", "R", "X", "Color"}),
                method<&I::SetTraceData>("SetTraceData", id::SetTraceData, {"Trace", "R", "X"}),
                method<&I::DeleteTrace>("DeleteTrace", id::DeleteTrace, {"Trace"}),
                method<&I::ClearTraces>("ClearTraces", id::ClearTraces),
                propertyGet<&I::get_TracesCount>("TracesCount", id::TracesCount),
                method<&I::AddMarker>("AddMarker", id::AddMarker,
                                      {"Trace", "Key", "Index", "Color", optional("Caption")}),
                method<&I::DeleteMarker>("DeleteMarker", id::DeleteMarker, {"Trace", "Key"}),
                propertyGet<&I::get_MarkersCount>("MarkersCount", id::MarkersCount, {"Trace"}))};
    return description;
}

const automation::InterfaceDescription& SmithChartEventsDescription()
{
    static const automation::InterfaceDescription description =
        eventInterface("__SmithChart",
                       tarvic::IID_SmithChartEvents,
                       {automation::sinkEvent<tarvic::event_signature::SmithChartClick>(
                            "Click", tarvic::smith_events_dispid::Click, {"R", "X"}),
                        automation::sinkEvent<tarvic::event_signature::SmithChartTraceClick>(
                            "TraceClick", tarvic::smith_events_dispid::TraceClick, {"R", "X", "Trace", "Index"})});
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

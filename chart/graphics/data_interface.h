#pragma once
// The IDispatch half of the chart control's second dual interface,
// "_GraphicsData": late-bound calls through it are served from its own
// description. Reference counting and QueryInterface are the control's.

#include "automation/type_description.h"
#include "chart/common/second_dispatch.h"
#include "chart/tarvic_graphics.h"

namespace chart {

const automation::InterfaceDescription& GraphicsDataDescription();  // "_GraphicsData"

using GraphicsDataDispatch = SecondDispatch<tarvic::GraphicsDataDual, &GraphicsDataDescription>;

} // namespace chart

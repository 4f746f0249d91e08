#pragma once
// The published identity of the Smith chart as data: class "SmithChart",
// its default interface "_SmithChart", event interface "__SmithChart" and
// data interface "_SmithChartData",
// part of the type library "Tarvic" beside Graphics.

#include "automation/type_description.h"

namespace chart {

const automation::InterfaceDescription& SmithChartDualDescription();    // "_SmithChart"
const automation::InterfaceDescription& SmithChartEventsDescription();  // "__SmithChart"
const automation::InterfaceDescription& SmithChartDataDescription();    // "_SmithChartData"
const automation::ClassDescription& SmithChartClassDescription();

} // namespace chart

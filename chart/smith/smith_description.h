#pragma once
// The published identity of the Smith chart as data: class "SmithChart",
// its default interface "_SmithChart" and event interface "__SmithChart",
// part of the type library "Tarvic" beside Graphics.

#include "automation/type_description.h"

namespace chart {

const automation::InterfaceDescription& SmithChartDualDescription();    // "_SmithChart"
const automation::InterfaceDescription& SmithChartEventsDescription();  // "__SmithChart"
const automation::ClassDescription& SmithChartClassDescription();

} // namespace chart

#pragma once
// The published identity of the library as data: type library "Tarvic",
// class "Graphics" and its interfaces with their DISPIDs and member order
// (the library's second class, "SmithChart", is in smith_description.h).
// The dispatcher serves late-bound calls from these descriptions and the
// registry records the library from them.

#include "automation/type_description.h"
#include "chart/about/resources.h"

namespace chart {

// The source named in the error information of every failing member.
inline constexpr char kErrorSource[] = "Tarvic.Graphics";

inline constexpr std::uint32_t kGraphicsMiscStatus = 0x30191;
inline constexpr int kToolboxBitmapId = kResourceToolboxBitmap;

const automation::InterfaceDescription& GraphicsDualDescription();    // "_Graphics"
const automation::InterfaceDescription& GraphicsEventsDescription();  // "__Graphics"
const automation::InterfaceDescription& GraphicDescription();
const automation::InterfaceDescription& AxisXDescription();
const automation::InterfaceDescription& AxisYDescription();
const automation::ClassDescription& GraphicsClassDescription();
const automation::TypeLibraryDescription& TarvicTypeLibrary();

} // namespace chart

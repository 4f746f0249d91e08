#pragma once
// The library's own windows create its controls as a host does, through the
// server's class factory, so that a window never reaches up into the
// control it shows (the About box shows a Graphics control). The server's
// class table defines this, above every wing.

#include "automation/unknown.h"

namespace chart {

// A new object of one of the library's classes, its one reference held by
// the caller; a failure is the run-time error the factory reported.
automation::ComPtr<automation::IUnknown> CreateOwnObject(const automation::Guid& clsid);

} // namespace chart

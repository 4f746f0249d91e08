#pragma once
// The library's server side: its type library and class table, built once.
// The four entry points hand over to it, and the library's own windows
// create their controls through its class factory.

#include "automation/server.h"

namespace chart {

automation::ServerModule& Module();

} // namespace chart

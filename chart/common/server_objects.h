#pragma once
// The library's count of live objects, which DllCanUnloadNow consults: a
// host may hold a curve, an axis or a picture after the control is gone,
// and their code lives in this library.

#include "automation/unknown.h"

namespace chart {

automation::ServerObjectCounter& ServerObjects() noexcept;

} // namespace chart

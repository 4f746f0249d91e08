#pragma once
// The two defaults of the controls' on/off settings, as a property bag
// compares them.

#include "automation/variant.h"

namespace chart {

inline const automation::Variant kDefaultTrue = automation::Variant::boolean(true);
inline const automation::Variant kDefaultFalse = automation::Variant::boolean(false);

} // namespace chart

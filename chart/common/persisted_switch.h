#pragma once
// What the controls' persistence shares for their on/off settings: the two
// defaults as a property bag compares them, and reading one such setting.

#include <string_view>

#include "automation/property_bag.h"
#include "automation/variant.h"
#include "runtime/automation_types.h"

namespace chart {

inline const automation::Variant kDefaultTrue = automation::Variant::boolean(true);
inline const automation::Variant kDefaultFalse = automation::Variant::boolean(false);

// The bag's value under key as a switch, or def where the bag has none; a
// value that cannot be taken as one raises, which ends a load at its key.
inline runtime::VBool ReadSwitch(const automation::PropertyBag& bag, std::string_view key,
                                 const automation::Variant& def)
{
    return bag.read(key, automation::VarType::Bool, def).boolValue();
}

} // namespace chart

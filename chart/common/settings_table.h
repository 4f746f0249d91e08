#pragma once
// A control's persisted settings as one table: each setting's key in the
// property bag, the field that holds it, its default as the bag compares it,
// and what a put does besides storing. InitNew, Load, Save and the puts all
// go through the table, so that each setting is stated once.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "automation/property_bag.h"
#include "automation/variant.h"
#include "runtime/automation_types.h"
#include "runtime/error.h"

namespace chart {

template <class Owner>
struct PersistedSetting {
    using SwitchField = runtime::VBool& (*)(Owner&);
    using NumberField = double& (*)(Owner&);
    using LongField = std::int32_t& (*)(Owner&);

    const char* key;
    std::variant<SwitchField, NumberField, LongField> field;
    // Also what InitNew sets. The grid values' defaults are 16-bit
    // integers, which a default-valued double equals.
    automation::Variant byDefault;
    bool redraws;   // a put draws again while AutoDraw is on
    bool notifies;  // a put tells a design host that there is something to save
    // For a number with a valid range: what Load takes, and its refusal.
    bool (*accepts)(double) = nullptr;
    const char* refusal = nullptr;
};

template <class Owner>
using SettingsTable = std::span<const PersistedSetting<Owner>>;

namespace settings_detail {

inline automation::VarType TypeOf(const runtime::VBool&) { return automation::VarType::Bool; }
inline automation::VarType TypeOf(const double&) { return automation::VarType::R8; }
inline automation::VarType TypeOf(const std::int32_t&) { return automation::VarType::I4; }

inline void Take(runtime::VBool& field, const automation::Variant& value) { field = value.toBool(); }
inline void Take(double& field, const automation::Variant& value) { field = value.toR8(); }
inline void Take(std::int32_t& field, const automation::Variant& value) { field = value.toI4(); }

inline automation::Variant ValueOf(runtime::VBool field) { return automation::Variant::fromVBool(field); }
inline automation::Variant ValueOf(double field) { return automation::Variant(field); }
inline automation::Variant ValueOf(std::int32_t field) { return automation::Variant(field); }

} // namespace settings_detail

// Every setting to its default, as a new instance has them.
template <class Owner>
void InitSettings(Owner& owner, SettingsTable<Owner> table)
{
    for (const PersistedSetting<Owner>& setting : table)
        std::visit([&](auto field) { settings_detail::Take(field(owner), setting.byDefault); }, setting.field);
}

// In table order, one key at a time: a value that cannot be converted (or
// that its setting does not accept) ends the load at its key, the settings
// read before it keep their new values and the later ones keep theirs.
template <class Owner>
void LoadSettings(Owner& owner, SettingsTable<Owner> table, const automation::PropertyBag& bag)
{
    for (const PersistedSetting<Owner>& setting : table)
        std::visit(
            [&](auto field) {
                auto& target = field(owner);
                const automation::Variant value = bag.read(setting.key, settings_detail::TypeOf(target),
                                                           setting.byDefault);
                if (setting.accepts && !setting.accepts(value.toR8()))
                    runtime::raise(runtime::ErrorKind::InvalidArgument, setting.refusal);
                settings_detail::Take(target, value);
            },
            setting.field);
}

// A value equal to its default is not stored.
template <class Owner>
void SaveSettings(Owner& owner, SettingsTable<Owner> table, automation::PropertyBag& bag)
{
    for (const PersistedSetting<Owner>& setting : table)
        std::visit([&](auto field) { bag.write(setting.key, settings_detail::ValueOf(field(owner)), setting.byDefault); },
                   setting.field);
}

// A put's store: the setting's field takes value, and the caller does what
// the returned row says (redraw, notify).
template <class Owner, class T>
const PersistedSetting<Owner>& StoreSetting(Owner& owner, SettingsTable<Owner> table, std::string_view key, T value)
{
    for (const PersistedSetting<Owner>& setting : table) {
        if (setting.key != key)
            continue;
        const auto* field = std::get_if<T& (*)(Owner&)>(&setting.field);
        if (!field)
            break;
        (*field)(owner) = value;
        return setting;
    }
    runtime::raise(runtime::ErrorKind::AutomationError, "no persisted setting " + std::string(key) + " of this type");
}

} // namespace chart

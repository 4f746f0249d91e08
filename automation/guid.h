#pragma once
/// @file
/// Globally unique identifiers of libraries, classes and interfaces, in the
/// {8-4-4-4-12} text form.

#include <array>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace automation {

/// A 128-bit identifier, laid out as the platform this model imitates lays
/// it out; compared and ordered field by field.
struct Guid {
    std::uint32_t data1 = 0;  ///<  The first group of eight hex digits.
    std::uint16_t data2 = 0;  ///<  The second group of four.
    std::uint16_t data3 = 0;  ///<  The third group of four.
    std::array<std::uint8_t, 8> data4{};  ///<  The last two groups, byte by byte.

    /// Accepts "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hex digits in either
    /// case, braces required); nullopt for anything else.
    static std::optional<Guid> parse(std::string_view text);
    /// Upper-case hex digits, with braces.
    std::string toString() const;

    /// Field by field.
    friend auto operator<=>(const Guid&, const Guid&) = default;
};

/// A GUID known at compile time; parsing failure is a build error in
/// practice because every call site is covered by a test.
Guid guidOf(std::string_view text);

/// All zero: no identifier.
inline constexpr Guid kNullGuid{};

} // namespace automation

#pragma once
/// @file
/// The type codes of automation values, and the array kinds built on them.

#include <cstdint>

namespace automation {

/// The type of a Variant's value, numbered as automation numbers them.
enum class VarType : std::uint16_t {
    Empty = 0,  ///<  No value.
    I2 = 2,        ///< 16-bit signed integer
    I4 = 3,        ///< 32-bit signed integer
    R8 = 5,        ///< double
    BStr = 8,      ///< text (UTF-8)
    Dispatch = 9,  ///< object reference
    Error = 10,    ///< only as "missing optional argument"
    Bool = 11,     ///< automation boolean, -1 / 0
    Variant = 12,  ///< in a description: any type, passed as it is
    Unknown = 13,  ///< object reference without dispatch
    /// A flag over an element type: a one-dimensional array of doubles is
    /// Array | R8, as automation writes VT_ARRAY | VT_R8. Arrays hold R8, I4,
    /// BStr or Variant elements.
    Array = 0x2000,
};

/// The array type of element: Array | element.
constexpr VarType arrayOf(VarType element) noexcept
{
    return static_cast<VarType>(static_cast<std::uint16_t>(VarType::Array) | static_cast<std::uint16_t>(element));
}
/// Whether type is an array type.
constexpr bool isArray(VarType type) noexcept
{
    return (static_cast<std::uint16_t>(type) & static_cast<std::uint16_t>(VarType::Array)) != 0;
}
/// The element type of an array type.
constexpr VarType elementOf(VarType arrayType) noexcept
{
    return static_cast<VarType>(static_cast<std::uint16_t>(arrayType) & ~static_cast<std::uint16_t>(VarType::Array));
}
/// The element types an array may have.
constexpr bool isArrayElement(VarType type) noexcept
{
    return type == VarType::R8 || type == VarType::I4 || type == VarType::BStr || type == VarType::Variant;
}

/// "Double", "Long", ...; an array type as its element type followed by
/// "()", as Basic declares one ("Double()").
const char* varTypeName(VarType type) noexcept;

} // namespace automation

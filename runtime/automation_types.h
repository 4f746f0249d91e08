#pragma once
/// @file
/// The automation boolean and the colour value shared by the calculator and
/// the chart library.

#include <cstdint>

namespace runtime {

/// 16-bit automation boolean: True is -1, False is 0; a caller of the
/// function table may pass any other 16-bit value. A type of its own, so that
/// a member's signature tells a boolean from a 16-bit integer.
enum class VBool : std::int16_t {};
inline constexpr VBool VTrue{-1};   ///< True
inline constexpr VBool VFalse{0};   ///< False
/// The 16 bits as they are.
constexpr std::int16_t bitsOf(VBool b) noexcept { return static_cast<std::int16_t>(b); }
/// True or False from a C++ bool.
constexpr VBool toVBool(bool b) noexcept { return b ? VTrue : VFalse; }
/// Every check of a stored flag compares it with True.
constexpr bool isTrue(VBool b) noexcept { return b == VTrue; }

/// Colours are 0x00BBGGRR: 255 is red, 0xFF0000 blue, 0xFF00 green.
using Colour = std::int32_t;
/// The colour of red, green and blue, each 0 to 255 (higher bits dropped).
constexpr Colour rgb(int red, int green, int blue) noexcept
{
    return static_cast<Colour>((blue & 0xFF) << 16 | (green & 0xFF) << 8 | (red & 0xFF));
}
///@{
/// One component of a colour, 0 to 255.
constexpr int redOf(Colour c) noexcept { return c & 0xFF; }
constexpr int greenOf(Colour c) noexcept { return (c >> 8) & 0xFF; }
constexpr int blueOf(Colour c) noexcept { return (c >> 16) & 0xFF; }
///@}

} // namespace runtime

#pragma once
// Colours of windows and controls: 0x00BBGGRR values, or a system colour,
// which carries the high bit and the index of the system colour
// (&H80000001& is the desktop background).

#include "runtime/automation_types.h"

namespace toolkit {

using runtime::Colour;

constexpr Colour systemColour(int index) noexcept
{
    return static_cast<Colour>(0x80000000u | static_cast<unsigned>(index));
}
constexpr bool isSystemColour(Colour c) noexcept { return c < 0; }

inline constexpr Colour SystemDesktop = systemColour(1);
inline constexpr Colour SystemWindowBackground = systemColour(5);
inline constexpr Colour SystemWindowText = systemColour(8);
inline constexpr Colour SystemButtonFace = systemColour(15);
inline constexpr Colour SystemButtonText = systemColour(18);

// The desktop has no colour of its own on our platform; windows that ask
// for it get this fixed teal, the classic desktop colour.
inline constexpr Colour DesktopColour = runtime::rgb(0, 128, 128);

// The plain 0x00BBGGRR value a colour shows as. System colours other than
// the five above are an invalid-argument error.
Colour resolveColour(Colour c);

} // namespace toolkit

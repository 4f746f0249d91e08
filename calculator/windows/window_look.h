#pragma once
// The colours and fonts the calculator's windows share.

#include "toolkit/colour.h"
#include "toolkit/font.h"

namespace calculator {

inline constexpr toolkit::Colour kBackColour = 0x00FFC0C0;

inline const toolkit::Font kSymbolFont{"Symbol", 12, true, false, false, false, toolkit::SymbolCharset};
inline const toolkit::Font kCaptionFont{"MS Sans Serif", 9.75, false, false, false, false,
                                        toolkit::CyrillicCharset};

} // namespace calculator

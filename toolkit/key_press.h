#pragma once
// The per-character key event of text fields and lists. The handler gets
// the code of the typed character before the control sees it and may
// replace it; 0 discards the character. Backspace arrives as 8 and Enter as
// 13. Characters beyond the 8-bit range arrive as their Unicode code point,
// capped at 0x7FFF.

#include <cstdint>
#include <functional>

namespace toolkit {

using KeyPressHandler = std::function<void(std::int16_t& keyAscii)>;

inline constexpr std::int16_t KeyBackspace = 8;
inline constexpr std::int16_t KeyReturn = 13;

} // namespace toolkit

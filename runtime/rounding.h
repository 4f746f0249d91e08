#pragma once
// Rounding with ties to even and the checked integer conversions that every
// 16-bit count, position and pixel size of the system goes through.

#include <cstdint>

namespace runtime {

// v multiplied by 10^n in ordinary double arithmetic, that product rounded to
// the nearest integer (an exact half goes to the even neighbour), divided by
// 10^n. A decimal tie rounds as the product lies: 1.005 * 100 is
// 100.49999999999999 and gives 1, while 2.675 * 100 is exactly 267.5 and
// gives 2.68. n may be 0..15, any other n is the invalid-argument error.
// Never returns -0; values too large to have decimals at that scale,
// infinities and NaN come back unchanged.
double round(double v, int n);

// Nearest integer, ties to even; the overflow error outside the type's range
// (and for NaN).
std::int16_t toInt16(double v);
std::int32_t toInt32(double v);

// Checked 16-bit arithmetic: the overflow error when the exact result leaves
// -32768..32767.
std::int16_t addInt16(std::int16_t a, std::int16_t b);
std::int16_t subInt16(std::int16_t a, std::int16_t b);
std::int16_t toInt16(std::int32_t v);

} // namespace runtime

#pragma once
// Rounding with ties to even and the checked integer conversions that every
// 16-bit count, position and pixel size of the system goes through.

#include <cstdint>

namespace runtime {

// v scaled by 10^n, rounded to the nearest integer (an exact half goes to the
// even neighbour), scaled back. A decimal tie such as 2.675 rounds as the
// double lies (2.67499999999999982... gives 2.67), judged on the exact
// product, not on the product rounded to a double. n may be 0..15, any other
// n is the invalid-argument error. Never returns -0; values too large to
// have decimals at that scale, infinities and NaN come back unchanged.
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

#pragma once
// How results are shown in the fields. The rules change only the texts;
// the parameter set keeps the full values.

#include <string>

namespace calculator {

// Text4, Text5, Text6: the value rounded to three decimals.
std::string threeDecimals(double v);

// Load resistance or reactance (Text1, Text2): fewer decimals as the
// magnitude grows, capped at +-99999 ohm. The caller turns it into text.
double roundrx(double v);
std::string rxText(double v);

// VSWR (Text3): whole numbers above 999.9, capped at 9999, which also stands
// for the infinite VSWR 9999999.
std::string showks(double v);

// Phase (Text7) in whole degrees, folded into (-180, 180] before rounding.
std::string showphi(double phi, double pi1);

} // namespace calculator

#pragma once
// How the line window shows its results: decibels and degrees with two and
// one decimals, per cent with one, metres and wavelengths with three, the
// input impedance by roundrx and the VSWR by showks, all with the user's
// decimal separator. Unbounded quantities read "∞"; the distances to the
// voltage maximum and minimum read "нет" when the line has no standing wave.

#include <functional>
#include <string>

#include "calculator/line_physics.h"

namespace calculator {

enum class LineOutput {
    ReturnLoss,
    MismatchLoss,
    ReflectedPower,
    DeliveredPower,
    FirstMaximum,
    FirstMinimum,
    Wavelength,
    LengthWavelengths,
    LengthDegrees,
    MatchedLoss,
    TotalLoss,
    InputResistance,
    InputReactance,
    InputReflection,
    InputVswr,
    InputReturnLoss,
};

inline constexpr char kUnboundedText[] = "∞";
inline constexpr char kNoStandingWaveText[] = "нет";

std::string lineOutputText(const LineResult& result, LineOutput output);

// A result as wide as its field allows: the text itself when it fits, else
// the number in the normalised form "1,8194405E+7" with as many digits as fit
// (at least one), so that no leading digit is ever cut off. Texts that are
// not numbers ("∞", "нет") come back as they are.
std::string fittedText(const std::string& text, const std::function<bool(const std::string&)>& fits);

} // namespace calculator

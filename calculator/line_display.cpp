#include "calculator/line_display.h"

#include <cmath>

#include "calculator/display_rules.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace calculator {

namespace {

std::string decimals(double v, int n)
{
    if (std::isinf(v))
        return kUnboundedText;
    return runtime::plainNumberText(runtime::round(v, n));
}

std::string distance(const std::optional<double>& metres)
{
    return metres ? decimals(*metres, 3) : kNoStandingWaveText;
}

} // namespace

std::string lineOutputText(const LineResult& r, LineOutput output)
{
    switch (output) {
    case LineOutput::ReturnLoss:
        return decimals(r.returnLossDb, 2);
    case LineOutput::MismatchLoss:
        return decimals(r.mismatchLossDb, 2);
    case LineOutput::ReflectedPower:
        return decimals(r.reflectedPowerPercent, 1);
    case LineOutput::DeliveredPower:
        return decimals(r.deliveredPowerPercent, 1);
    case LineOutput::FirstMaximum:
        return distance(r.firstMaximumM);
    case LineOutput::FirstMinimum:
        return distance(r.firstMinimumM);
    case LineOutput::Wavelength:
        return decimals(r.wavelengthM, 3);
    case LineOutput::LengthWavelengths:
        return decimals(r.lengthWavelengths, 3);
    case LineOutput::LengthDegrees:
        return decimals(r.lengthDegrees, 1);
    case LineOutput::MatchedLoss:
        return decimals(r.matchedLossDb, 2);
    case LineOutput::TotalLoss:
        return decimals(r.totalLossDb, 2);
    case LineOutput::InputResistance:
        return r.inputImpedance ? rxText(r.inputImpedance->real()) : kUnboundedText;
    case LineOutput::InputReactance:
        return r.inputImpedance ? rxText(r.inputImpedance->imag()) : kUnboundedText;
    case LineOutput::InputReflection:
        return threeDecimals(r.inputReflection.magnitude);
    case LineOutput::InputVswr:
        return std::isinf(r.inputVswr) ? kUnboundedText : showks(r.inputVswr);
    case LineOutput::InputReturnLoss:
        return decimals(r.inputReturnLossDb, 2);
    }
    runtime::raise(runtime::ErrorKind::InvalidArgument, "no such result of the line window");
}

std::string fittedText(const std::string& text, const std::function<bool(const std::string&)>& fits)
{
    if (fits(text))
        return text;
    const std::optional<double> value = runtime::parseNumber(text);
    if (!value)
        return text;
    std::string normalised;
    // Fourteen digits after the first are all a double's shown text holds.
    for (int digits = 14; digits >= 0; --digits) {
        normalised = runtime::formatNumber(*value, std::string(digits > 0 ? "0." : "0") +
                                                       std::string(static_cast<std::size_t>(digits), '#') + "E+0");
        if (fits(normalised))
            return normalised;
    }
    return normalised;
}

} // namespace calculator

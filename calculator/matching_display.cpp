#include "calculator/matching_display.h"

#include <cmath>

#include "calculator/display_rules.h"
#include "calculator/line_physics.h"
#include "runtime/error.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace calculator {

namespace {

// "0.00" with as many zeros as decimals.
std::string fixed(double v, int decimals)
{
    return runtime::formatNumber(v, decimals > 0 ? "0." + std::string(static_cast<std::size_t>(decimals), '0') : "0");
}

// Two decimals below 10, one below 100, none above; below 0,1 as many as
// two significant digits need.
int decimalsFor(double v)
{
    if (v >= 100)
        return 0;
    if (v >= 10)
        return 1;
    if (v >= 0.1 || !(v > 0))
        return 2;
    return std::min(15, 1 - static_cast<int>(std::floor(std::log10(v))));
}

struct Scaled {
    double value;
    const char* unit;
};

// The part in the unit it is read in.
Scaled scaledPart(const rf::Element& element, double designFrequency)
{
    const double part = rf::partValue(element, designFrequency);
    const bool inductor =
        element.kind == rf::ElementKind::SeriesInductor || element.kind == rf::ElementKind::ShuntInductor;
    if (inductor) {
        const double nH = part * 1e9;
        return nH > 1000 ? Scaled{part * 1e6, "мкГн"} : Scaled{nH, "нГн"};
    }
    const double pF = part * 1e12;
    return pF > 1000 ? Scaled{part * 1e9, "нФ"} : Scaled{pF, "пФ"};
}

const char* partLetter(rf::ElementKind kind)
{
    return kind == rf::ElementKind::SeriesInductor || kind == rf::ElementKind::ShuntInductor ? "L" : "C";
}

std::string lumpedText(const rf::Element& element, double designFrequency)
{
    return std::string(rf::isShunt(element.kind) ? "паралл. " : "посл. ") + partLetter(element.kind) + " " +
           partText(element, designFrequency);
}

std::string partsText(const rf::Network& network, std::string (*text)(const rf::Element&, double))
{
    std::string joined;
    for (const rf::Element& element : network.parts()) {
        if (!joined.empty())
            joined += ", ";
        joined += partLetter(element.kind);
        joined += " ";
        joined += text(element, network.designFrequency);
    }
    return joined;
}

std::string vswrText(double vswr)
{
    return std::isinf(vswr) ? std::string("∞") : showks(vswr);
}

std::string ohmsText(double ohms)
{
    return fixed(ohms, 2) + " Ω";
}

// "0,110 λ (0,726 м)".
std::string lengthText(double wavelengths, double wavelengthM)
{
    return wavelengthsText(wavelengths) + " λ (" + metresText(wavelengths * wavelengthM) + " м)";
}

const char* kindText(rf::MatchKind kind)
{
    switch (kind) {
    case rf::MatchKind::ShuntThenSeries:
    case rf::MatchKind::SeriesThenShunt:
        return "Г-звено";
    case rf::MatchKind::SeriesOnly:
    case rf::MatchKind::ShuntOnly:
        return "один элемент";
    case rf::MatchKind::OpenStub:
        return "разомкнутый шлейф";
    case rf::MatchKind::ShortStub:
        return "замкнутый шлейф";
    case rf::MatchKind::QuarterWaveAtLoad:
        return "λ/4 у нагрузки";
    case rf::MatchKind::QuarterWaveAtMaximum:
        return "λ/4 в максимуме";
    case rf::MatchKind::QuarterWaveAtMinimum:
        return "λ/4 в минимуме";
    }
    return "";
}

MatchingRow rowOf(const rf::MatchSolution& solution, double wavelengthM)
{
    MatchingRow row;
    row.columns[static_cast<std::size_t>(MatchingColumn::Kind)] = kindText(solution.kind);
    const rf::Network& network = solution.network;
    const auto parts = network.parts();
    std::string elements;
    switch (solution.kind) {
    case rf::MatchKind::OpenStub:
    case rf::MatchKind::ShortStub:
        elements = "на " + lengthText(parts[0].value, wavelengthM) + ", длина " + lengthText(parts[1].value, wavelengthM);
        break;
    case rf::MatchKind::QuarterWaveAtLoad:
        elements = ohmsText(parts[0].impedance) + ", длина " + lengthText(parts[0].value, wavelengthM);
        break;
    case rf::MatchKind::QuarterWaveAtMaximum:
    case rf::MatchKind::QuarterWaveAtMinimum:
        elements = "на " + lengthText(parts[0].value, wavelengthM) + ": " + ohmsText(parts[1].impedance) +
                   ", длина " + lengthText(parts[1].value, wavelengthM);
        break;
    default:
        for (const rf::Element& element : parts) {
            if (!elements.empty())
                elements += ", ";
            elements += lumpedText(element, network.designFrequency);
        }
        break;
    }
    row.columns[static_cast<std::size_t>(MatchingColumn::Elements)] = elements;
    for (const rf::StandardParts& standard : solution.standard) {
        const bool e12 = standard.series == rf::StandardSeries::E12;
        row.columns[static_cast<std::size_t>(e12 ? MatchingColumn::E12 : MatchingColumn::E24)] =
            partsText(standard.network, standardPartText);
        row.columns[static_cast<std::size_t>(e12 ? MatchingColumn::VswrE12 : MatchingColumn::VswrE24)] =
            vswrText(standard.vswr);
    }
    return row;
}

const char* reasonText(rf::NoMatchReason reason)
{
    switch (reason) {
    case rf::NoMatchReason::Reactive:
        return "(R = 0, |Γ| = 1): нагрузка не принимает мощность";
    case rf::NoMatchReason::OpenCircuit:
        return "(холостой ход, |Γ| = 1): нагрузка не принимает мощность";
    case rf::NoMatchReason::NegativeResistance:
        return "(R < 0, |Γ| > 1): нагрузка отдаёт мощность";
    case rf::NoMatchReason::None:
        break;
    }
    return "";
}

std::string loadText(const MatchingInputs& inputs)
{
    const double r = inputs.load.real(), x = inputs.load.imag();
    std::string text = "нагрузка ";
    if (std::isinf(r))
        text += "∞";
    else
        text += rxText(r) + (x < 0 ? " − j" : " + j") + rxText(std::fabs(x));
    return text + " Ω, Z0 = " + runtime::plainNumberText(inputs.z0) + " Ω, " +
           runtime::plainNumberText(runtime::round(inputs.frequencyHz / 1e6, 6)) + " МГц";
}

} // namespace

const char* matchingColumnCaption(MatchingColumn column)
{
    switch (column) {
    case MatchingColumn::Kind:
        return "решение";
    case MatchingColumn::Elements:
        return "от нагрузки к генератору";
    case MatchingColumn::E12:
        return "E12";
    case MatchingColumn::VswrE12:
        return "КСВ E12";
    case MatchingColumn::E24:
        return "E24";
    case MatchingColumn::VswrE24:
        return "КСВ E24";
    }
    return "";
}

std::string partText(const rf::Element& element, double designFrequency)
{
    const Scaled scaled = scaledPart(element, designFrequency);
    return fixed(scaled.value, decimalsFor(scaled.value)) + " " + scaled.unit;
}

std::string standardPartText(const rf::Element& element, double designFrequency)
{
    const Scaled scaled = scaledPart(element, designFrequency);
    // The series' two digits, as its tables write them (1,0, 4,7, 47, 470).
    const int decimals = std::max(0, 1 - static_cast<int>(std::floor(std::log10(scaled.value))));
    return fixed(scaled.value, std::min(decimals, 15)) + " " + scaled.unit;
}

std::string wavelengthsText(double wavelengths)
{
    return fixed(wavelengths, 3);
}

std::string metresText(double metres)
{
    if (metres >= 0.1 || !(metres > 0))
        return fixed(metres, 3);
    return fixed(metres, std::min(15, 2 - static_cast<int>(std::floor(std::log10(metres)))));
}

MatchingView matchingView(const MatchingInputs& inputs)
{
    MatchingView view{inputs.load, rf::matchLoad(inputs.z0, inputs.load, inputs.frequencyHz), loadText(inputs), {}};
    switch (view.result.state) {
    case rf::MatchState::Matched:
        view.caption += ": согласовано";
        break;
    case rf::MatchState::Impossible:
        view.caption += ": согласование невозможно " + std::string(reasonText(view.result.reason));
        break;
    case rf::MatchState::Solutions: {
        const double wavelengthM = kSpeedOfLight * inputs.velocityFactor / inputs.frequencyHz;
        for (const rf::MatchSolution& solution : view.result.solutions)
            view.rows.push_back(rowOf(solution, wavelengthM));
        break;
    }
    }
    return view;
}

} // namespace calculator

#include "calculator/cable_display.h"

#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace calculator {

namespace {

std::string number(double v) { return runtime::plainNumberText(v); }

std::string band(const rf::Cable& cable)
{
    return "от " + number(cable.minMHz) + " до " + number(cable.maxMHz) + " МГц";
}

// A tooltip's long line broken at blanks, about seventy characters apiece
// (the source texts run to several hundred).
std::string wrapped(const std::string& text)
{
    constexpr std::size_t kWidth = 70;
    std::string out;
    std::size_t lineStart = 0;
    std::size_t lastBlank = std::string::npos;
    for (std::size_t i = 0; i < text.size(); ++i) {
        out += text[i];
        if (text[i] == ' ')
            lastBlank = out.size() - 1;
        // Counting bytes overcounts Cyrillic: lines come out shorter, never longer.
        if (out.size() - lineStart > kWidth && lastBlank != std::string::npos && lastBlank > lineStart) {
            out[lastBlank] = '\n';
            lineStart = lastBlank + 1;
            lastBlank = std::string::npos;
        }
    }
    return out;
}

} // namespace

const char* const kLineModelNote =
    "Линия считается с вещественным волновым сопротивлением Z0\n"
    "и потерями, взятыми из затухания согласованной линии.\n"
    "С комплексным волновым сопротивлением линии с потерями\n"
    "полные потери сильно рассогласованной линии отличаются\n"
    "на десятые доли дБ.";

std::string cableLossText(const rf::Cable& cable, const LineInputs& inputs)
{
    const std::string text = number(runtime::round(cable.lossDbPer100m(inputs.frequencyMHz), 2));
    return cable.covers(inputs.frequencyMHz) ? text : kOutsideBandMark + text;
}

std::string cableLossNote(const rf::Cable& cable, double frequencyMHz)
{
    std::string note = "Затухание кабеля " + cable.name + " по его модели k1·√f + k2·f,\nсверенной с таблицей " +
                       "изготовителя " + band(cable) + " (в пределах 5 %).";
    if (!cable.covers(frequencyMHz))
        note += "\nЧастота " + number(frequencyMHz) + " МГц лежит вне этого диапазона: значение — оценка.";
    return note;
}

std::string cableNote(const rf::Cable& cable)
{
    return cable.name + ": " + number(cable.impedanceOhm) + " Ом, коэффициент укорочения " +
           number(cable.velocityFactor) + ",\nзатухание k1·√f + k2·f дБ/100 м, k1 = " + number(cable.k1) +
           ", k2 = " + number(cable.k2) + ", " + band(cable) + ".\nИсточник: " + wrapped(cable.source);
}

std::string impedanceMark(const rf::Cable& cable)
{
    return number(cable.impedanceOhm) + " Ω ≠ Z0";
}

std::string impedanceNote(const rf::Cable& cable, double z0)
{
    return "Волновое сопротивление кабеля " + number(cable.impedanceOhm) + " Ом отличается\nот Z0 = " + number(z0) +
           " Ом, выбранного в главном окне;\nрасчёт ведётся для Z0 = " + number(z0) + " Ом.";
}

} // namespace calculator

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

} // namespace

const char* const kLineModelNote =
    "Линия считается с вещественным волновым сопротивлением Z0 и потерями, "
    "взятыми из затухания согласованной линии. С комплексным волновым "
    "сопротивлением линии с потерями полные потери сильно рассогласованной "
    "линии отличаются на десятые доли дБ.";

std::string cableLossText(const rf::Cable& cable, const LineInputs& inputs)
{
    const std::string text = number(runtime::round(cable.lossDbPer100m(inputs.frequencyMHz), 2));
    return cable.covers(inputs.frequencyMHz) ? text : kOutsideBandMark + text;
}

std::string cableLossNote(const rf::Cable& cable, double frequencyMHz)
{
    std::string note = "Затухание кабеля " + cable.name + " по его модели k1·√f + k2·f, сверенной с таблицей " +
                       "изготовителя " + band(cable) + " (в пределах 5 %).";
    if (!cable.covers(frequencyMHz))
        note += " Частота " + number(frequencyMHz) + " МГц лежит вне этого диапазона: значение — оценка.";
    return note;
}

std::string cableNote(const rf::Cable& cable)
{
    return cable.name + ": " + number(cable.impedanceOhm) + " Ом, коэффициент укорочения " +
           number(cable.velocityFactor) + ", затухание k1·√f + k2·f дБ/100 м, k1 = " + number(cable.k1) +
           ", k2 = " + number(cable.k2) + ", " + band(cable) + ".\nИсточник: " + cable.source;
}

std::string impedanceMark(const rf::Cable& cable)
{
    return number(cable.impedanceOhm) + " Ω ≠ Z0";
}

std::string impedanceNote(const rf::Cable& cable, double z0)
{
    return "Волновое сопротивление кабеля " + number(cable.impedanceOhm) + " Ом отличается от Z0 = " + number(z0) +
           " Ом, выбранного в главном окне; расчёт ведётся для Z0 = " + number(z0) + " Ом.";
}

} // namespace calculator

#include "calculator/chart_descriptions.h"

#include <limits>

#include "calculator/display_rules.h"

namespace calculator {

namespace {

std::string vswrText(double magnitude)
{
    // A load on the rim (or beyond, from rounding) reflects everything: the
    // VSWR field shows its cap then.
    const double vswr = magnitude < 1 ? (1 + magnitude) / (1 - magnitude) : std::numeric_limits<double>::max();
    return showks(vswr);
}

} // namespace

std::string voltagePlotDescription(double magnitude)
{
    return "напряжение вдоль линии, КСВ " + vswrText(magnitude);
}

std::string smithChartDescription(const SmithMarks& marks)
{
    return "нагрузка: R " + rxText(marks.load.R) + " Ω, X " + rxText(marks.load.X) + " Ω, КСВ " +
           vswrText(marks.loadMagnitude);
}

} // namespace calculator

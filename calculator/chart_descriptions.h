#pragma once
// What the charts are called and what they show, in words, for a screen
// reader: the pictures alone say nothing to someone who cannot see them.
// The numbers are written as the main window's fields show them.

#include <string>

#include "calculator/smith_marks.h"

namespace calculator {

inline constexpr char kVoltagePlotName[] = "график напряжения в линии";
inline constexpr char kSmithChartName[] = "круговая диаграмма";

// magnitude: |reflection coefficient| of the load.
std::string voltagePlotDescription(double magnitude);
std::string smithChartDescription(const SmithMarks& marks);

} // namespace calculator

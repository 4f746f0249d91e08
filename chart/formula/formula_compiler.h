#pragma once
// The formula compiler: scanner, respacing, the three grammar levels and the
// decoding of the postfix text into steps. It holds no state between calls.

#include "chart/formula/formula_program.h"

#include <string>
#include <string_view>
#include <vector>

namespace chart {

// The postfix text the compiler builds for formula, every item followed by
// one blank: "2*SIN(x)" gives "2 x sin * ".
std::string CompileFormula(std::string_view formula);

// Replaces program by the steps of a postfix text, one per word. program is
// an out parameter so that its storage is reused from call to call.
void DecodeProgram(std::string_view postfix, std::vector<Step>& program);

// The steps of formula, those that decoding its postfix text gives, without
// writing the text.
void CompileProgram(std::string_view formula, std::vector<Step>& program);

} // namespace chart

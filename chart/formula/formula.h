#pragma once
// The formula evaluator of the chart control: a formula text in x is compiled
// once into a postfix program (formula_compiler.h), and each postfix step then
// runs over the whole vector of samples (formula_runner.h). This is the
// module-level entry over the two.

#include "chart/formula/formula_compiler.h"

#include <string>
#include <string_view>
#include <vector>

namespace chart {

// Module-level working vectors, shared by every control on the GUI thread.
// The caller fills g_XValues (indexes 0..n) before each call; the result is
// left in g_YValues (same size). Between calls the drawing code may reuse
// g_YValues as scratch space.
extern std::vector<double> g_XValues;
extern std::vector<double> g_YValues;

// Evaluates formula over g_XValues into g_YValues. On a fault g_YValues holds
// zeros and the runtime::RuntimeError propagates to the caller.
void EvaluateFormula(std::string_view formula);

// A formula's program, kept by its owner (a curve) between samplings, as
// long as the text stays the same.
struct CompiledFormula {
    std::string text;
    std::vector<Step> program;
    bool valid = false;
};

// The same, compiling formula only when compiled holds another text (or a
// compilation that failed). The faults are the same as those of a fresh
// compilation: a text that does not compile keeps failing at every call.
void EvaluateFormula(std::string_view formula, CompiledFormula& compiled);

} // namespace chart

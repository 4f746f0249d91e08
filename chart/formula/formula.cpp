#include "chart/formula/formula.h"

#include "chart/formula/formula_compiler.h"
#include "chart/formula/formula_runner.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace chart {

std::vector<double> g_XValues;
std::vector<double> g_YValues;

namespace {

// Module-level working state, kept between calls so that a curve redrawn
// again and again allocates nothing once its buffers exist.
FormulaWorkspace g_Workspace;
std::vector<Step> g_Program;

} // namespace

void EvaluateFormula(std::string_view formula)
{
    const std::size_t sampleCount = g_XValues.size();
    try {
        CompileProgram(formula, g_Program);
        RunProgram(g_Program, g_XValues, g_YValues, g_Workspace);
    } catch (...) {
        // Not handled here: the caller gets the error, and finds zeros
        // rather than a stale curve in g_YValues.
        g_YValues.assign(sampleCount, 0.0);
        throw;
    }
}

void EvaluateFormula(std::string_view formula, CompiledFormula& compiled)
{
    const std::size_t sampleCount = g_XValues.size();
    try {
        if (!compiled.valid || compiled.text != formula) {
            compiled.valid = false;
            CompileProgram(formula, compiled.program);
            compiled.text = formula;
            compiled.valid = true;
        }
        RunProgram(compiled.program, g_XValues, g_YValues, g_Workspace);
    } catch (...) {
        g_YValues.assign(sampleCount, 0.0);
        throw;
    }
}

} // namespace chart

#pragma once
// The formula runner: executes a decoded program, each step over the whole
// vector of samples. It reads only its parameters, so any number of
// workspaces may be in use at once.

#include "chart/formula/formula_block_run.h"
#include "chart/formula/formula_checked_run.h"
#include "chart/formula/formula_program.h"

#include <span>
#include <vector>

namespace chart {

// What the two runners keep from run to run.
struct FormulaWorkspace {
    BlockWorkspace blocks;
    CheckedWorkspace checked;
};

// Runs program over x and leaves one result per sample in y (resized to
// x.size()). A fault raises runtime::RuntimeError and leaves y as it was.
void RunProgram(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                FormulaWorkspace& workspace);

} // namespace chart

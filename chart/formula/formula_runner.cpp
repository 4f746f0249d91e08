#include "chart/formula/formula_runner.h"

namespace chart {

// The block runner is the fast way and gives the same results; where it
// cannot vouch for every sample the checked runner runs the program again
// from the start and raises the fault in its place, so which fault a formula
// reports never depends on the block size.
void RunProgram(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                FormulaWorkspace& workspace)
{
    if (!x.empty() && RunInBlocks(program, x, y, workspace.blocks))
        return;
    RunChecked(program, x, y, workspace.checked);
}

} // namespace chart

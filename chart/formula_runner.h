#pragma once
// The formula runner: executes a decoded program, each step once over the
// whole vector of samples. It reads only its parameters, so any number of
// workspaces may be in use at once.

#include "chart/formula_program.h"

#include <cstddef>
#include <memory>
#include <span>
#include <vector>

namespace chart {

// The evaluation stack and the sample vectors behind its levels. The vectors
// are kept from run to run, so a curve evaluated again and again allocates
// nothing once they exist.
class FormulaWorkspace {
public:
    FormulaWorkspace();
    ~FormulaWorkspace();
    FormulaWorkspace(const FormulaWorkspace&) = delete;
    FormulaWorkspace& operator=(const FormulaWorkspace&) = delete;

    class EvalStack;
    EvalStack& stack() noexcept { return *m_Stack; }

private:
    std::unique_ptr<EvalStack> m_Stack;
};

// Runs program over x and leaves one result per sample in y (resized to
// x.size()). A fault raises runtime::RuntimeError and leaves y as it was.
void RunProgram(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                FormulaWorkspace& workspace);

} // namespace chart

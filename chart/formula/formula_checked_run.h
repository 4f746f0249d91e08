#pragma once
// Runs a program the way its steps are specified: each step once over the
// whole vector, every sample checked as it is computed, so the first faulty
// sample of the first faulty step raises its kind. It is the reference for
// the block runner, and the runner of choice whenever a fault is possible.

#include "chart/formula/formula_program.h"

#include <memory>
#include <span>
#include <vector>

namespace chart {

// The evaluation stack and the sample vectors behind its levels, kept from
// run to run.
class CheckedWorkspace {
public:
    CheckedWorkspace();
    ~CheckedWorkspace();
    CheckedWorkspace(const CheckedWorkspace&) = delete;
    CheckedWorkspace& operator=(const CheckedWorkspace&) = delete;

    class EvalStack;
    EvalStack& stack() noexcept { return *m_Stack; }

private:
    std::unique_ptr<EvalStack> m_Stack;
};

// Runs program over x into y (resized to x.size()). A fault raises
// runtime::RuntimeError and leaves y as it was.
void RunChecked(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                CheckedWorkspace& workspace);

} // namespace chart

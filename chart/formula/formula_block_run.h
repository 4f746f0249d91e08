#pragma once
// Runs a program block by block: every step over one block of samples, then
// the next block, so the vectors in flight stay in the cache and each step's
// loop is a plain loop the compiler vectorises. Samples are not checked one
// by one: a block is computed, then checked as a whole where a non-finite
// value could otherwise vanish from the result. Any doubt hands the whole
// run to the checked runner, which raises the exact fault.

#include "chart/formula/formula_program.h"

#include <memory>
#include <span>
#include <vector>

namespace chart {

// The prepared steps of one run and the block vectors behind them, kept from
// run to run.
class BlockWorkspace {
public:
    BlockWorkspace();
    ~BlockWorkspace();
    BlockWorkspace(const BlockWorkspace&) = delete;
    BlockWorkspace& operator=(const BlockWorkspace&) = delete;

    struct State;
    State& state() noexcept { return *m_State; }

private:
    std::unique_ptr<State> m_State;
};

// Runs program over x (at least one sample) into y (resized to x.size()) and
// returns true; returns false and leaves y as it was when some sample might
// be faulty, when a constant step of the program faults or when the
// evaluation stack would overflow. Results are bit for bit those of the
// checked runner.
bool RunInBlocks(const std::vector<Step>& program, std::span<const double> x, std::vector<double>& y,
                 BlockWorkspace& workspace);

} // namespace chart

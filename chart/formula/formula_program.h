#pragma once
// The decoded form of a formula's postfix text: one step per postfix word.
// The compiler produces it and the runner executes it; neither needs the
// other's internals.

#include <cstdint>
#include <string>

namespace chart {

enum class Op : std::uint8_t {
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulo,
    Power,
    Sin,
    Cos,
    Tan,
    Atn,
    Exp,
    Log,
    PushX,
    PushConstant,
    PushNumber,
};

struct Step {
    Op op = Op::PushNumber;
    bool negate = false;
    double constant = 0.0;
    std::string word; // the number word of PushNumber, read when the step runs
};

} // namespace chart

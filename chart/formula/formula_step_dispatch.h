#pragma once
// What each decoded step asks of a runner, in one place for both ways of
// running a program, so that they read a step's sign and number alike.

#include "chart/formula/formula_program.h"
#include "runtime/number_text.h"

namespace chart {

// Hands step to runner as one of four requests: ApplyOperator(op),
// ApplyFunction(op, negate), PushX(negate) and PushScalar(value), with a
// negated constant already negated. Returns what the request returns; a step
// outside the enumeration asks nothing and yields a value-initialised result.
template <class Runner>
decltype(auto) dispatchStep(const Step& step, Runner& runner)
{
    switch (step.op) {
    case Op::Add:
    case Op::Subtract:
    case Op::Multiply:
    case Op::Divide:
    case Op::Modulo:
    case Op::Power:
        return runner.ApplyOperator(step.op);
    case Op::Sin:
    case Op::Cos:
    case Op::Tan:
    case Op::Atn:
    case Op::Exp:
    case Op::Log:
        return runner.ApplyFunction(step.op, step.negate);
    case Op::PushX:
        return runner.PushX(step.negate);
    case Op::PushConstant:
        return runner.PushScalar(step.negate ? -step.constant : step.constant);
    case Op::PushNumber: {
        const double value = runtime::leadingNumber(step.word);
        return runner.PushScalar(step.negate ? -value : value);
    }
    }
    return decltype(runner.PushX(false))();
}

} // namespace chart

// Arbitrary formula texts over a few x values, zero and negatives among them.
// The evaluator may only fail with one of its four run-time faults, and what
// it leaves in g_YValues is always finite.
#include "chart/formula.h"
#include "runtime/error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

namespace {

bool isFormulaFault(runtime::ErrorKind kind)
{
    using runtime::ErrorKind;
    return kind == ErrorKind::Overflow || kind == ErrorKind::DivisionByZero
        || kind == ErrorKind::InvalidArgument || kind == ErrorKind::OutOfRange;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    chart::g_XValues = {-12.5, -2.0, -0.5, 0.0, 0.5, 2.0, 1e6};
    bool faulted = false;
    try {
        chart::EvaluateFormula(formula);
    } catch (const runtime::RuntimeError& error) {
        if (!isFormulaFault(error.kind()))
            std::abort();
        faulted = true;
    }
    if (chart::g_YValues.size() != chart::g_XValues.size())
        std::abort();
    for (const double y : chart::g_YValues)
        if (!std::isfinite(y) || (faulted && y != 0.0))
            std::abort();
    return 0;
}

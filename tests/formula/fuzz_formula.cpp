// Arbitrary formula texts over a few x values, zero and negatives among them.
// The evaluator may only fail with one of its four run-time faults, and what
// it leaves in g_YValues is always finite. The checked runner alone, which
// checks every sample as it is computed, gives the same fault or the same
// bits.
#include "chart/formula/formula.h"
#include "chart/formula/formula_checked_run.h"
#include "runtime/error.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace {

bool isFormulaFault(runtime::ErrorKind kind)
{
    using runtime::ErrorKind;
    return kind == ErrorKind::Overflow || kind == ErrorKind::DivisionByZero
        || kind == ErrorKind::InvalidArgument || kind == ErrorKind::OutOfRange;
}

// The fault kind of the checked runner, or nothing when it gives y.
std::optional<runtime::ErrorKind> runChecked(std::string_view formula, std::vector<double>& y)
{
    static chart::CheckedWorkspace workspace;
    try {
        std::vector<chart::Step> program;
        chart::DecodeProgram(chart::CompileFormula(formula), program);
        chart::RunChecked(program, chart::g_XValues, y, workspace);
    } catch (const runtime::RuntimeError& error) {
        return error.kind();
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view formula(reinterpret_cast<const char*>(data), size);
    chart::g_XValues = {-12.5, -2.0, -0.5, 0.0, 0.5, 2.0, 1e6};
    bool faulted = false;
    std::optional<runtime::ErrorKind> kind;
    try {
        chart::EvaluateFormula(formula);
    } catch (const runtime::RuntimeError& error) {
        if (!isFormulaFault(error.kind()))
            std::abort();
        faulted = true;
        kind = error.kind();
    }
    // Compiling straight to steps gives the steps of the postfix text.
    try {
        std::vector<chart::Step> direct;
        std::vector<chart::Step> decoded;
        chart::CompileProgram(formula, direct);
        chart::DecodeProgram(chart::CompileFormula(formula), decoded);
        if (direct.size() != decoded.size())
            std::abort();
        for (std::size_t i = 0; i < direct.size(); ++i)
            if (direct[i].op != decoded[i].op || direct[i].negate != decoded[i].negate
                || std::memcmp(&direct[i].constant, &decoded[i].constant, sizeof(double)) != 0
                || direct[i].word != decoded[i].word)
                std::abort();
    } catch (const runtime::RuntimeError& error) {
        if (error.kind() != runtime::ErrorKind::OutOfRange)
            std::abort();
    }
    std::vector<double> checked;
    if (runChecked(formula, checked) != kind)
        std::abort();
    if (!faulted
        && (checked.size() != chart::g_YValues.size()
            || std::memcmp(checked.data(), chart::g_YValues.data(), checked.size() * sizeof(double)) != 0))
        std::abort();
    if (chart::g_YValues.size() != chart::g_XValues.size())
        std::abort();
    for (const double y : chart::g_YValues)
        if (!std::isfinite(y) || (faulted && y != 0.0))
            std::abort();
    return 0;
}

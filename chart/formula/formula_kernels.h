#pragma once
// The arithmetic of one sample, shared by the two ways of running a program:
// apply() computes a sample unchecked, and fail() lets the checked function
// of the run-time raise the fault that a non-finite result stands for, so
// the kinds are those of the checked math whichever way the program ran.
// Both ways pick an operation's kernel through the same switch, so they
// cannot disagree about which arithmetic a step stands for.

#include "chart/formula/formula_program.h"
#include "runtime/checked_math.h"
#include "runtime/error.h"
#include "runtime/rounding.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace chart::kernels {

using runtime::ErrorKind;

inline constexpr double kZeroDivisorReplacement = 1e-20;

[[noreturn]] inline void raiseFaultOf(double result)
{
    runtime::checked::checkFinite(result);
    runtime::raise(ErrorKind::Overflow);
}

struct AddKernel {
    static double apply(double l, double r) noexcept { return l + r; }
    [[noreturn]] static void fail(double l, double r, double result)
    {
        runtime::checked::add(l, r);
        raiseFaultOf(result);
    }
};

struct SubtractKernel {
    static double apply(double l, double r) noexcept { return l - r; }
    [[noreturn]] static void fail(double l, double r, double result)
    {
        runtime::checked::sub(l, r);
        raiseFaultOf(result);
    }
};

struct MultiplyKernel {
    static double apply(double l, double r) noexcept { return l * r; }
    [[noreturn]] static void fail(double l, double r, double result)
    {
        runtime::checked::mul(l, r);
        raiseFaultOf(result);
    }
};

// Curves are drawn through poles such as 1/x: an exact zero divisor, of
// either sign, becomes a tiny one instead of a fault.
inline double divisorOf(double r) noexcept
{
    return r == 0.0 ? kZeroDivisorReplacement : r;
}

struct DivideKernel {
    static double apply(double l, double r) noexcept { return l / divisorOf(r); }
    [[noreturn]] static void fail(double l, double r, double result)
    {
        runtime::checked::div(l, divisorOf(r));
        raiseFaultOf(result);
    }
};

// Raises on its own: the operands must be whole numbers before there is a
// result to check.
struct ModuloKernel {
    static double apply(double l, double r)
    {
        const std::int32_t dividend = runtime::toInt32(l);
        const std::int32_t divisor = runtime::toInt32(r);
        if (divisor == 0)
            runtime::raise(ErrorKind::DivisionByZero);
        // The smallest dividend divided by -1 would overflow the integer
        // division itself; the remainder is 0 for every dividend anyway.
        if (divisor == -1)
            return 0.0;
        return static_cast<double>(dividend % divisor);
    }
    [[noreturn]] static void fail(double, double, double result) { raiseFaultOf(result); }
};

// The same values as the checked pow, which takes the exact forms for the
// two exponents that formulas use most.
inline double powerOf(double base, double exponent) noexcept
{
    if (exponent == 2.0)
        return base * base;
    if (exponent == 0.5)
        return std::sqrt(base);
    return std::pow(base, exponent);
}

struct PowerKernel {
    static double apply(double l, double r) noexcept { return powerOf(l, r); }
    [[noreturn]] static void fail(double l, double r, double result)
    {
        runtime::checked::pow(l, r);
        raiseFaultOf(result);
    }
};

// A constant exponent of 2 or 0.5 picks its exact form once for the whole
// vector instead of testing every sample.
struct SquareKernel {
    static double apply(double l, double) noexcept { return l * l; }
    [[noreturn]] static void fail(double l, double r, double result) { PowerKernel::fail(l, r, result); }
};

struct SquareRootKernel {
    static double apply(double l, double) noexcept { return std::sqrt(l); }
    [[noreturn]] static void fail(double l, double r, double result) { PowerKernel::fail(l, r, result); }
};

template <double (*Compute)(double) noexcept, double (*Checked)(double)>
struct FunctionKernel {
    static double apply(double v) noexcept { return Compute(v); }
    [[noreturn]] static void fail(double v, double result)
    {
        Checked(v);
        raiseFaultOf(result);
    }
};

inline double sineOf(double v) noexcept { return std::sin(v); }
inline double cosineOf(double v) noexcept { return std::cos(v); }
inline double tangentOf(double v) noexcept { return std::tan(v); }
inline double arctangentOf(double v) noexcept { return std::atan(v); }
inline double exponentialOf(double v) noexcept { return std::exp(v); }
inline double logarithmOf(double v) noexcept { return std::log(v); }

using SinKernel = FunctionKernel<sineOf, runtime::checked::sin>;
using CosKernel = FunctionKernel<cosineOf, runtime::checked::cos>;
using TanKernel = FunctionKernel<tangentOf, runtime::checked::tan>;
using AtnKernel = FunctionKernel<arctangentOf, runtime::checked::atan>;
using ExpKernel = FunctionKernel<exponentialOf, runtime::checked::exp>;
using LogKernel = FunctionKernel<logarithmOf, runtime::checked::log>;

// Names a kernel as a value, so that one switch can hand the kernel it picks
// to code that returns anything: a kernel(KernelTag<K>) takes K from
// typename decltype(tag)::type.
template <class Kernel>
struct KernelTag {
    using type = Kernel;
};

// Calls use(KernelTag<K>{}) with the kernel of operator op, or otherwise()
// for a step that is no operator. constantRight is the right operand when
// it is one value for every sample: a constant exponent of 2 or 0.5 picks
// its exact form once for the whole vector instead of testing every sample.
template <class Use, class Otherwise>
decltype(auto) withOperatorKernel(Op op, std::optional<double> constantRight, Use&& use, Otherwise&& otherwise)
{
    switch (op) {
    case Op::Add: return use(KernelTag<AddKernel>{});
    case Op::Subtract: return use(KernelTag<SubtractKernel>{});
    case Op::Multiply: return use(KernelTag<MultiplyKernel>{});
    case Op::Divide: return use(KernelTag<DivideKernel>{});
    case Op::Modulo: return use(KernelTag<ModuloKernel>{});
    case Op::Power:
        if (constantRight == 2.0)
            return use(KernelTag<SquareKernel>{});
        if (constantRight == 0.5)
            return use(KernelTag<SquareRootKernel>{});
        return use(KernelTag<PowerKernel>{});
    default: break;
    }
    return otherwise();
}

// Calls use(KernelTag<K>{}) with the kernel of function op, or otherwise()
// for a step that is no function.
template <class Use, class Otherwise>
decltype(auto) withFunctionKernel(Op op, Use&& use, Otherwise&& otherwise)
{
    switch (op) {
    case Op::Sin: return use(KernelTag<SinKernel>{});
    case Op::Cos: return use(KernelTag<CosKernel>{});
    case Op::Tan: return use(KernelTag<TanKernel>{});
    case Op::Atn: return use(KernelTag<AtnKernel>{});
    case Op::Exp: return use(KernelTag<ExpKernel>{});
    case Op::Log: return use(KernelTag<LogKernel>{});
    default: break;
    }
    return otherwise();
}

// Operand access inside the loops: a scalar stands for a vector whose
// samples are all the same value.
struct ScalarSource {
    double value;
    double operator[](std::size_t) const noexcept { return value; }
};

struct SampleSource {
    const double* data;
    double operator[](std::size_t i) const noexcept { return data[i]; }
};

template <class Kernel>
inline double ApplyScalar(double l, double r)
{
    const double v = Kernel::apply(l, r);
    if (!std::isfinite(v))
        Kernel::fail(l, r, v);
    return v;
}

template <class Kernel>
inline double ApplyScalar(double v)
{
    const double result = Kernel::apply(v);
    if (!std::isfinite(result))
        Kernel::fail(v, result);
    return result;
}

// One sample needs no exact form picked ahead: the general power takes it
// for itself.
inline double ApplyScalarOperator(Op op, double l, double r)
{
    return withOperatorKernel(
        op, std::nullopt, [&](auto kernel) { return ApplyScalar<typename decltype(kernel)::type>(l, r); },
        []() -> double { runtime::raise(ErrorKind::InvalidArgument, "not an operator"); });
}

inline double ApplyScalarFunction(Op op, double v)
{
    return withFunctionKernel(
        op, [&](auto kernel) { return ApplyScalar<typename decltype(kernel)::type>(v); },
        []() -> double { runtime::raise(ErrorKind::InvalidArgument, "not a function"); });
}

} // namespace chart::kernels

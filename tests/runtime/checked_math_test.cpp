#include "runtime/checked_math.h"

#include "runtime/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace runtime::checked {
namespace {

const double nan = std::numeric_limits<double>::quiet_NaN();
const double inf = std::numeric_limits<double>::infinity();

struct FaultCase {
    const char* name;
    std::function<double()> call;
    ErrorKind kind;
};

TEST(CheckedMath, EachFaultHasItsKind)
{
    const FaultCase cases[] = {
        {"add overflow", [] { return add(1.7e308, 1.7e308); }, ErrorKind::Overflow},
        {"sub overflow", [] { return sub(-1.7e308, 1.7e308); }, ErrorKind::Overflow},
        {"mul overflow", [] { return mul(1e200, 1e200); }, ErrorKind::Overflow},
        {"div overflow", [] { return div(1e300, 1e-300); }, ErrorKind::Overflow},
        {"div by zero", [] { return div(1, 0); }, ErrorKind::DivisionByZero},
        {"div by minus zero", [] { return div(0, -0.0); }, ErrorKind::DivisionByZero},
        {"sqrt(-1)", [] { return sqrt(-1); }, ErrorKind::InvalidArgument},
        {"log(0)", [] { return log(0); }, ErrorKind::InvalidArgument},
        {"log(-1)", [] { return log(-1); }, ErrorKind::InvalidArgument},
        {"exp(1000)", [] { return exp(1000); }, ErrorKind::Overflow},
        {"(-8)^(1/3)", [] { return pow(-8, 1.0 / 3.0); }, ErrorKind::InvalidArgument},
        {"(-2)^0.5", [] { return pow(-2, 0.5); }, ErrorKind::InvalidArgument},
        {"0^-1", [] { return pow(0, -1); }, ErrorKind::DivisionByZero},
        {"(-0)^-0.5", [] { return pow(-0.0, -0.5); }, ErrorKind::DivisionByZero},
        {"10^400", [] { return pow(10, 400); }, ErrorKind::Overflow},
        {"1e200^2", [] { return pow(1e200, 2); }, ErrorKind::Overflow},
        {"sin(inf)", [] { return sin(inf); }, ErrorKind::InvalidArgument},
        {"inf-inf", [] { return sub(inf, inf); }, ErrorKind::InvalidArgument},
        {"0*inf", [] { return mul(0, inf); }, ErrorKind::InvalidArgument},
        {"checkFinite(inf)", [] { return checkFinite(-inf); }, ErrorKind::Overflow},
        {"checkFinite(nan)", [] { return checkFinite(nan); }, ErrorKind::InvalidArgument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            const double v = c.call();
            ADD_FAILURE() << "no fault, got " << v;
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), c.kind);
        }
    }
}

TEST(CheckedMath, AnyNaNArgumentIsAnInvalidArgument)
{
    const std::function<double()> calls[] = {
        [] { return add(nan, 1); },  [] { return sub(1, nan); },  [] { return mul(nan, 0); },
        [] { return div(nan, 0); },  [] { return sqrt(nan); },    [] { return sin(nan); },
        [] { return cos(nan); },     [] { return tan(nan); },     [] { return atan(nan); },
        [] { return exp(nan); },     [] { return log(nan); },     [] { return pow(1, nan); },
        [] { return pow(nan, 0); },
    };
    for (std::size_t i = 0; i < std::size(calls); ++i) {
        SCOPED_TRACE(i);
        try {
            calls[i]();
            ADD_FAILURE() << "no fault";
        } catch (const RuntimeError& e) {
            EXPECT_EQ(e.kind(), ErrorKind::InvalidArgument);
        }
    }
}

TEST(CheckedMath, ValidArgumentsGiveTheLibraryValues)
{
    EXPECT_EQ(div(1, 4), 0.25);
    EXPECT_EQ(sqrt(2), std::sqrt(2.0));
    EXPECT_EQ(exp(1), 2.718281828459045);
    EXPECT_EQ(exp(-1000), 0.0);
    EXPECT_EQ(log(1), 0.0);
    EXPECT_EQ(atan(1e300), std::atan(1e300));
    EXPECT_EQ(pow(-8, 3), -512.0);
    EXPECT_EQ(pow(-2, -2), 0.25);
    EXPECT_EQ(pow(0, 0), 1.0);
    EXPECT_EQ(pow(2, 0.25), std::pow(2.0, 0.25));
    for (const double x : {0.0, 1.3072, 2.0, 1e-300, 123456.789}) {
        EXPECT_EQ(pow(x, 0.5), std::sqrt(x)) << x;
        EXPECT_EQ(pow(x, 2), x * x) << x;
        EXPECT_EQ(checkFinite(x), x);
    }
}

TEST(CheckedMath, TangentNearTheHalfPiPoleIsLargeButFinite)
{
    const double halfPi = 1.5707963267948966;
    EXPECT_GT(std::fabs(tan(halfPi)), 1e15);
    EXPECT_GT(std::fabs(tan(3 * halfPi)), 1e15);
}

} // namespace
} // namespace runtime::checked

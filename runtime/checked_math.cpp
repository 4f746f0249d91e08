#include "runtime/checked_math.h"

#include "runtime/error.h"

#include <cmath>

namespace runtime::checked {

namespace {

void rejectNaN(double v)
{
    if (std::isnan(v))
        raise(ErrorKind::InvalidArgument);
}

void rejectNaN(double a, double b)
{
    rejectNaN(a);
    rejectNaN(b);
}

} // namespace

double checkFinite(double v)
{
    if (std::isnan(v))
        raise(ErrorKind::InvalidArgument);
    if (std::isinf(v))
        raise(ErrorKind::Overflow);
    return v;
}

double add(double a, double b)
{
    rejectNaN(a, b);
    return checkFinite(a + b);
}

double sub(double a, double b)
{
    rejectNaN(a, b);
    return checkFinite(a - b);
}

double mul(double a, double b)
{
    rejectNaN(a, b);
    return checkFinite(a * b);
}

double div(double a, double b)
{
    rejectNaN(a, b);
    if (b == 0.0)
        raise(ErrorKind::DivisionByZero);
    return checkFinite(a / b);
}

double sqrt(double v)
{
    rejectNaN(v);
    if (v < 0.0)
        raise(ErrorKind::InvalidArgument);
    return checkFinite(std::sqrt(v));
}

double sin(double v)
{
    rejectNaN(v);
    return checkFinite(std::sin(v));
}

double cos(double v)
{
    rejectNaN(v);
    return checkFinite(std::cos(v));
}

// Near an odd multiple of pi/2 the tangent is large but finite, because no
// double lies exactly on the pole.
double tan(double v)
{
    rejectNaN(v);
    return checkFinite(std::tan(v));
}

double atan(double v)
{
    rejectNaN(v);
    return checkFinite(std::atan(v));
}

double exp(double v)
{
    rejectNaN(v);
    return checkFinite(std::exp(v));
}

double log(double v)
{
    rejectNaN(v);
    if (v <= 0.0)
        raise(ErrorKind::InvalidArgument);
    return checkFinite(std::log(v));
}

double pow(double base, double exponent)
{
    rejectNaN(base, exponent);
    if (base == 0.0 && exponent < 0.0)
        raise(ErrorKind::DivisionByZero);
    if (base < 0.0 && std::isfinite(exponent) && std::trunc(exponent) != exponent)
        raise(ErrorKind::InvalidArgument);
    // The two powers that formulas use most, rewritten to their exact forms
    // (std::pow gives the same values, but not on every library).
    if (exponent == 2.0)
        return checkFinite(base * base);
    if (exponent == 0.5)
        return checkFinite(std::sqrt(base));
    return checkFinite(std::pow(base, exponent));
}

} // namespace runtime::checked

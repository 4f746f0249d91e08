#pragma once
// Mathematical functions on doubles that raise a run-time error instead of
// returning an infinity or a NaN.
//   overflow          result beyond the range of a double
//   invalid argument  sqrt of a negative, log of a value <= 0, a negative base
//                     with a non-integral exponent, any NaN result
//   division by zero  x / 0, zero to a negative power

namespace runtime::checked {

double add(double a, double b);
double sub(double a, double b);
double mul(double a, double b);
double div(double a, double b);
double sqrt(double v);
double sin(double v);
double cos(double v);
double tan(double v);
double atan(double v);
double exp(double v);
double log(double v);
double pow(double base, double exponent);

// Raises the fault that a non-finite result of an operation stands for
// (overflow for an infinity, invalid argument for a NaN); returns v unchanged
// when it is finite. Vector loops compute first and check afterwards.
double checkFinite(double v);

} // namespace runtime::checked

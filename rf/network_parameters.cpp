#include "rf/network_parameters.h"

#include <cmath>
#include <limits>
#include <utility>

namespace rf {

namespace {

// Inverts the n × n matrix a in place (Gauss–Jordan with partial pivoting;
// work holds n² values). False when a is singular.
bool invertInPlace(Complex* a, std::size_t n, Complex* work)
{
    for (std::size_t i = 0; i < n * n; ++i)
        work[i] = (i / n == i % n) ? Complex(1.0) : Complex(0.0);
    for (std::size_t col = 0; col < n; ++col) {
        std::size_t pivot = col;
        for (std::size_t row = col + 1; row < n; ++row)
            if (std::abs(a[row * n + col]) > std::abs(a[pivot * n + col]))
                pivot = row;
        const Complex p = a[pivot * n + col];
        if (p == Complex(0.0) || !std::isfinite(p.real()) || !std::isfinite(p.imag()))
            return false;
        if (pivot != col)
            for (std::size_t k = 0; k < n; ++k) {
                std::swap(a[pivot * n + k], a[col * n + k]);
                std::swap(work[pivot * n + k], work[col * n + k]);
            }
        const Complex inverse = 1.0 / p;
        for (std::size_t k = 0; k < n; ++k) {
            a[col * n + k] *= inverse;
            work[col * n + k] *= inverse;
        }
        for (std::size_t row = 0; row < n; ++row) {
            if (row == col)
                continue;
            const Complex factor = a[row * n + col];
            if (factor == Complex(0.0))
                continue;
            for (std::size_t k = 0; k < n; ++k) {
                a[row * n + k] -= factor * a[col * n + k];
                work[row * n + k] -= factor * work[col * n + k];
            }
        }
    }
    for (std::size_t i = 0; i < n * n; ++i)
        a[i] = work[i];
    return true;
}

bool allFinite(const Complex* s, std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i)
        if (!std::isfinite(s[i].real()) || !std::isfinite(s[i].imag()))
            return false;
    return true;
}

// S of a 2-port from its h-matrix normalised to the references: the
// textbook formulas on unit references.
void scatteringFromNormalisedHybrid(const Complex h[4], Complex s[4])
{
    const Complex one(1.0);
    const Complex product = h[1] * h[2];
    const Complex delta = (h[0] + one) * (h[3] + one) - product;
    s[0] = ((h[0] - one) * (h[3] + one) - product) / delta;
    s[1] = 2.0 * h[1] / delta;
    s[2] = -2.0 * h[2] / delta;
    s[3] = ((one + h[0]) * (one - h[3]) + product) / delta;
}

}  // namespace

bool scatteringFrom(
    NetworkMatrix kind, const Complex* m, std::size_t n, const double* references, Complex* s, Complex* scratch)
{
    if (kind == NetworkMatrix::Hybrid || kind == NetworkMatrix::InverseHybrid) {
        if (n != 2)
            return false;
        const double r1 = references[0], r2 = references[1];
        Complex h[4];
        if (kind == NetworkMatrix::Hybrid) {
            const double cross = std::sqrt(r2 / r1);
            h[0] = m[0] / r1;
            h[1] = m[1] * cross;
            h[2] = m[2] * cross;
            h[3] = m[3] * r2;
            scatteringFromNormalisedHybrid(h, s);
        } else {
            // Exchanging the ports turns a g-matrix into an h-matrix.
            const double cross = std::sqrt(r1 / r2);
            h[0] = m[3] / r2;
            h[1] = m[2] * cross;
            h[2] = m[1] * cross;
            h[3] = m[0] * r1;
            Complex swapped[4];
            scatteringFromNormalisedHybrid(h, swapped);
            s[0] = swapped[3];
            s[1] = swapped[2];
            s[2] = swapped[1];
            s[3] = swapped[0];
        }
        return allFinite(s, 4);
    }

    // Normalised z' = R^-1/2 Z R^-1/2 gives S = I − 2 (z' + I)^-1;
    // normalised y' = R^1/2 Y R^1/2 gives S = 2 (I + y')^-1 − I.
    const bool impedance = kind == NetworkMatrix::Impedance;
    if (n == 1) {
        const Complex normalised = impedance ? m[0] / references[0] : m[0] * references[0];
        const Complex inverse = 1.0 / (normalised + 1.0);
        s[0] = impedance ? 1.0 - 2.0 * inverse : 2.0 * inverse - 1.0;
        return allFinite(s, 1);
    }
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            const double scale = std::sqrt(references[i] * references[j]);
            Complex value = impedance ? m[i * n + j] / scale : m[i * n + j] * scale;
            if (i == j)
                value += 1.0;
            s[i * n + j] = value;
        }
    if (!invertInPlace(s, n, scratch))
        return false;
    for (std::size_t i = 0; i < n; ++i)
        for (std::size_t j = 0; j < n; ++j) {
            Complex& value = s[i * n + j];
            value = impedance ? -2.0 * value : 2.0 * value;
            if (i == j)
                value += impedance ? 1.0 : -1.0;
        }
    return allFinite(s, n * n);
}

Complex fromPolarDegrees(double magnitude, double degrees)
{
    // Reduced to (−180°, 180°] first, so that the quarter turns an
    // analyser writes (0, ±90, 180) give exact zeros rather than 1e-16.
    double angle = degrees;
    if (angle > 180.0 || angle <= -180.0) {  // rare: files write (−180°, 180°]
        angle = std::fmod(angle, 360.0);
        if (angle > 180.0)
            angle -= 360.0;
        else if (angle <= -180.0)
            angle += 360.0;
    }
    if (angle == 0.0)
        return {magnitude, 0.0};
    if (angle == 90.0)
        return {0.0, magnitude};
    if (angle == -90.0)
        return {0.0, -magnitude};
    if (angle == 180.0)
        return {-magnitude, 0.0};
    constexpr double kRadiansPerDegree = 3.14159265358979323846 / 180.0;
    const double radians = angle * kRadiansPerDegree;
    return {magnitude * std::cos(radians), magnitude * std::sin(radians)};
}

Complex portImpedance(Complex z0, Complex s11)
{
    // Divided by hand: the library's complex division guards against
    // overflow the values here cannot reach (|S| of a measurement is near
    // 1 at most), at several times the cost; a full reflection is an open.
    const Complex numerator = std::conj(z0) + z0 * s11;
    const double re = 1.0 - s11.real(), im = -s11.imag();
    const double denominator = re * re + im * im;
    if (denominator == 0.0)
        return {std::numeric_limits<double>::infinity(), 0.0};
    return {(numerator.real() * re + numerator.imag() * im) / denominator,
        (numerator.imag() * re - numerator.real() * im) / denominator};
}

}  // namespace rf

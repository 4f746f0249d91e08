#include "rf/impedance.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "runtime/error.h"

namespace {

TEST(Impedance, ReflectionAndImpedanceAreInverse) {
    struct Case { double z0; rf::Complex z; rf::Complex gamma; };
    const Case cases[] = {
        {50, {50, 0}, {0, 0}},
        {50, {0, 0}, {-1, 0}},
        {50, {150, 0}, {0.5, 0}},
        {75, {75, 75}, {0.2, 0.4}},
    };
    for (const auto& c : cases) {
        const auto gamma = rf::reflectionOf(c.z0, c.z);
        EXPECT_NEAR(gamma.real(), c.gamma.real(), 1e-15) << c.z;
        EXPECT_NEAR(gamma.imag(), c.gamma.imag(), 1e-15) << c.z;
        const auto back = rf::impedanceOf(c.z0, gamma);
        EXPECT_NEAR(back.real(), c.z.real(), 1e-12) << c.z;
        EXPECT_NEAR(back.imag(), c.z.imag(), 1e-12) << c.z;
    }
}

}  // namespace

namespace {

TEST(Impedance, PolarFormAgreesWithTheComplexOneAndKeepsTheRimExact) {
    const struct { double magnitude, phase; } cases[] = {
        {0, 0}, {0.5, 0}, {0.5, 2}, {0.9, -1.2}, {1, 1}, {1, -3}, {1, 3.14159}};
    for (const auto& c : cases) {
        const std::optional<rf::Complex> z = rf::impedanceOf(50, rf::PolarReflection{c.magnitude, c.phase});
        ASSERT_TRUE(z) << c.magnitude << " " << c.phase;
        const rf::Complex expected = rf::impedanceOf(50, std::polar(c.magnitude, c.phase));
        EXPECT_NEAR(z->real(), expected.real(), 1e-9 * std::abs(expected)) << c.magnitude << " " << c.phase;
        EXPECT_NEAR(z->imag(), expected.imag(), 1e-9 * std::abs(expected)) << c.magnitude << " " << c.phase;
        if (c.magnitude == 1) {
            EXPECT_EQ(z->real(), 0) << "a lossless reactance has no resistance at " << c.phase;
        }
    }
}

TEST(Impedance, PolarOpenCircuitHasNoImpedanceAndABadPhaseIsAnError) {
    EXPECT_FALSE(rf::impedanceOf(50, rf::PolarReflection{1, 0}));
    EXPECT_FALSE(rf::impedanceOf(50, rf::PolarReflection{1, 2 * 3.141592653589793}));
    EXPECT_THROW(rf::impedanceOf(50, rf::PolarReflection{0.5, std::nan("")}), runtime::RuntimeError);
}

}  // namespace

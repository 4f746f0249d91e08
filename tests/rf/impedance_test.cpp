#include "rf/impedance.h"

#include <gtest/gtest.h>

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

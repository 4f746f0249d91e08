// What the chart window draws of the load and the line, before any window.
#include <gtest/gtest.h>

#include <numbers>

#include "calculator/smith_marks.h"
#include "runtime/error.h"

namespace calculator {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(SmithMarks, RimLoadsHaveNoResistanceAndTheOpenCircuitAnUnboundedOne)
{
    struct Case {
        const char* what;
        Reflection gamma;
        double r, x;
    };
    const Case cases[] = {
        {"short circuit", {1, kPi}, 0, 0},
        {"pure reactance +j Z0", {1, kPi / 2}, 0, 50},
        {"pure reactance -j Z0", {1, -kPi / 2}, 0, -50},
        {"2 Z0", {1.0 / 3, 0}, 100, 0},
        {"matched", {0, 1.234}, 50, 0},
    };
    for (const Case& c : cases) {
        const Impedance z = smithImpedance(50, c.gamma);
        EXPECT_GE(z.R, 0) << c.what;
        EXPECT_NEAR(z.R, c.r, 1e-12) << c.what;
        EXPECT_NEAR(z.X, c.x, 1e-12) << c.what;
    }
    EXPECT_EQ(smithImpedance(50, {1, 0}), (Impedance{kUnbounded, 0}));
}

TEST(SmithMarks, ALineOfSomeLengthAddsItsArcAndInputImpedance)
{
    LineState line;
    EXPECT_THROW(smithMarks(line), runtime::RuntimeError) << "no line before its first recalculation";

    line.inputs.lengthM = 0.4947;  // a quarter wave at 100 MHz, k 0.66
    ParameterSet load;
    load.ro = 50;
    load.ku = 1.0 / 3;
    load.phi = 0;
    recomputeLine(line, load, 50);
    const SmithMarks marks = smithMarks(line);
    EXPECT_EQ(marks.z0, 50);
    EXPECT_NEAR(marks.load.R, 100, 1e-9);
    EXPECT_NEAR(marks.loadMagnitude, 1.0 / 3, 1e-15);
    ASSERT_TRUE(marks.line);
    EXPECT_NEAR(marks.line->lengthWavelengths, 0.25, 1e-4);
    EXPECT_EQ(marks.line->matchedLossDb, 0);
    EXPECT_NEAR(marks.line->input.R, 25, 0.01);
    EXPECT_NEAR(marks.line->input.X, 0, 0.05);

    line.inputs.lengthM = 0;
    recomputeLine(line, load, 50);
    EXPECT_FALSE(smithMarks(line).line);
}

} // namespace
} // namespace calculator

namespace calculator {
namespace {

TEST(SmithMarks, AnotherWaveImpedanceKeepsTheLoadsOhms)
{
    // 100 ohm on 50, then the list says 300 (or 75) before any chain ran.
    LineState line;
    line.inputs.lengthM = 0.4947;
    ParameterSet load;
    load.ro = 50;
    load.ku = 1.0 / 3;
    recomputeLine(line, load, 50);
    const SmithMarks on300 = smithMarks(line, 300);
    EXPECT_EQ(on300.z0, 300);
    EXPECT_NEAR(on300.load.R, 100, 1e-9);
    EXPECT_NEAR(on300.load.X, 0, 1e-9);
    EXPECT_NEAR(on300.loadMagnitude, 0.5, 1e-15);
    ASSERT_TRUE(on300.line);
    // A quarter wave of 300 ohm turns 100 into 900.
    EXPECT_NEAR(on300.line->input.R, 900, 1);
    EXPECT_EQ(smithMarks(line, 50), smithMarks(line));

    load.phi = 0;
    load.ku = 1;  // open circuit
    recomputeLine(line, load, 50);
    EXPECT_EQ(smithMarks(line, 75).loadMagnitude, 1);
    EXPECT_EQ(smithMarks(line, 75).load.R, kUnbounded);
}

} // namespace
} // namespace calculator

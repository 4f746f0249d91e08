#include "chart/formula/formula.h"
#include "chart/formula/formula_runner.h"

#include "runtime/checked_math.h"
#include "runtime/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using chart::CompileFormula;
using chart::EvaluateFormula;
using chart::g_XValues;
using chart::g_YValues;
using runtime::ErrorKind;

double evaluateAt(const std::string& formula, double x)
{
    g_XValues = {x};
    EvaluateFormula(formula);
    EXPECT_EQ(g_YValues.size(), 1U);
    return g_YValues.at(0);
}

// The kind of the fault that evaluating formula raises; fails the test when
// there is none.
ErrorKind faultOf(const std::string& formula)
{
    try {
        EvaluateFormula(formula);
    } catch (const runtime::RuntimeError& error) {
        return error.kind();
    }
    ADD_FAILURE() << "no fault for '" << formula << "'";
    return ErrorKind::TypeMismatch;
}

std::string repeated(const std::string& part, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += part;
    return text;
}

// ---------------------------------------------------------------------------
// Values at x = 2

struct ValueCase {
    const char* formula;
    double expected;
};
// Test names show the formula.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << '\'' << c.formula << '\''; }

class FormulaValueAtTwo : public testing::TestWithParam<ValueCase> {};

TEST_P(FormulaValueAtTwo, Evaluates)
{
    const ValueCase& c = GetParam();
    EXPECT_DOUBLE_EQ(evaluateAt(c.formula, 2.0), c.expected) << "formula '" << c.formula << "'";
}

INSTANTIATE_TEST_SUITE_P(EdgeCases, FormulaValueAtTwo,
                         testing::Values(
                             // empty text, signs
                             ValueCase{"", 0.0}, ValueCase{"-x", -2.0}, ValueCase{"2*-x", -4.0},
                             ValueCase{"2--x", 4.0}, ValueCase{"sin -x", std::sin(-2.0)}, ValueCase{"+x", 2.0},
                             // negated groups and functions
                             ValueCase{"-(2*3)", -6.0}, ValueCase{"-(x+1)", -3.0}, ValueCase{"-(x-(1))", -1.0},
                             ValueCase{"-(sin(x))", -std::sin(2.0)}, ValueCase{"-sin x", -std::sin(2.0)},
                             ValueCase{"-(-(-(x)))", -2.0},
                             // one precedence level, left-associative; a sign binds tightest
                             ValueCase{"2^3^2", 64.0}, ValueCase{"2*3^2", 36.0}, ValueCase{"-2^2", 4.0},
                             ValueCase{"x^-2", 0.25}, ValueCase{"1-2+3", 2.0}, ValueCase{"12/x/3", 2.0},
                             // functions take one factor
                             ValueCase{"sin x^2", std::sin(2.0) * std::sin(2.0)},
                             ValueCase{"sin sin x", std::sin(std::sin(2.0))}, ValueCase{"atn(x)", std::atan(2.0)},
                             ValueCase{"log(x)", std::log(2.0)}, ValueCase{"tan(x)", std::tan(2.0)},
                             ValueCase{"cos(x)", std::cos(2.0)},
                             // remainder
                             ValueCase{"7%3", 1.0}, ValueCase{"-7%3", -1.0}, ValueCase{"7%-3", 1.0},
                             ValueCase{"2.5%2", 0.0}, ValueCase{"3.5%2", 0.0}, ValueCase{"x*3.5%x", 1.0},
                             ValueCase{"-2147483648%-1", 0.0}, ValueCase{"-2147483648%3", -2.0},
                             // division by an exact zero
                             ValueCase{"1/0", 1e20}, ValueCase{"0/0", 0.0}, ValueCase{"1/-0", 1e20},
                             ValueCase{"x/(x-2)", 2e20},
                             // constants
                             ValueCase{"PI", 3.14159265358979}, ValueCase{"E", 2.718282},
                             ValueCase{"exp(1)", 2.718281828459045}, ValueCase{"-pi", -3.14159265358979},
                             // number words
                             ValueCase{"0.5", 0.5}, ValueCase{"0,5", 0.0}, ValueCase{".33", 0.33},
                             ValueCase{"1e3", 1000.0}, ValueCase{"1e-3", -2.0}, ValueCase{"1D2", 100.0},
                             ValueCase{"1\t2", 12.0}, ValueCase{"y", 0.0},
                             // a tab is no separator, so 'x\t' is a name reading as 0
                             ValueCase{"x\t+1", 1.0},
                             // what does not fit the grammar
                             ValueCase{"(x", 2.0}, ValueCase{"x)", 2.0}, ValueCase{"2 3", 2.0}, ValueCase{"2x", 2.0},
                             ValueCase{"2(x)", 2.0}, ValueCase{"sqrt(4)", 0.0}, ValueCase{"2+", 2.0},
                             ValueCase{"*2", 0.0}, ValueCase{"--x", 0.0}, ValueCase{"sin", 0.0},
                             ValueCase{"2+-", -2.0},
                             // letter case
                             ValueCase{"2*SIN(X)", 2.0 * std::sin(2.0)}, ValueCase{"LOG(E)", std::log(2.718282)},
                             ValueCase{"Exp(X)", std::exp(2.0)}));

TEST(FormulaCurve, StandingWaveFormulaInEveryWriting)
{
    for (const char* formula : {"(1+2*0.33*cos(x-1.57)+0.33^2)^0.5",
                                "( 1 + 2 *  0.33 * cos ( x -  1.57 ) +   0.33 ^ 2 ) ^  0.5",
                                "(1+2* .33* cos(x- 1.57)+  .33^2)^0.5"})
        EXPECT_NEAR(evaluateAt(formula, 2.0), 1.307217, 1e-6) << formula;
}

TEST(FormulaCurve, VoltageWindowTextsFollowTheirClosedForm)
{
    struct Case {
        const char* formula;
        double ku;
        double phi;
    };
    const Case cases[] = {
        {"(1+2* 0* cos(x- 0)+  0^2)^0.5", 0.0, 0.0},
        {"(1+2* .33* cos(x- 0)+  .33^2)^0.5", 0.33, 0.0},
        {"(1+2* .45* cos(x- 1.11)+  .45^2)^0.5", 0.45, 1.11},
        {"(1+2* .5* cos(x--.79)+  .5^2)^0.5", 0.5, -0.79},
        {"(1+2* 1* cos(x- 3.14)+  1^2)^0.5", 1.0, 3.14},
    };
    constexpr int sampleCount = 17;
    g_XValues.clear();
    for (int i = 0; i < sampleCount; ++i)
        g_XValues.push_back(-12.56637061435916 + i * (2 * 12.56637061435916 / (sampleCount - 1)));
    for (const Case& c : cases) {
        EvaluateFormula(c.formula);
        ASSERT_EQ(g_YValues.size(), g_XValues.size());
        for (std::size_t i = 0; i < g_XValues.size(); ++i)
            EXPECT_NEAR(g_YValues[i], std::sqrt(1 + 2 * c.ku * std::cos(g_XValues[i] - c.phi) + c.ku * c.ku), 1e-12)
                << c.formula << " at x = " << g_XValues[i];
    }
}

// Every operand combination (vector with vector, vector with constant,
// constant with vector) and every sample of the vector is computed.
TEST(FormulaCurve, EverySampleIsComputed)
{
    struct Case {
        const char* formula;
        std::function<double(double)> expected;
    };
    const std::vector<Case> cases = {
        {"x*x*x-2*x+1", [](double x) { return x * x * x - 2 * x + 1; }},
        {"1-x", [](double x) { return 1 - x; }},
        {"x-1", [](double x) { return x - 1; }},
        {"x/4", [](double x) { return x / 4; }},
        {"1/x", [](double x) { return 1 / (x == 0 ? 1e-20 : x); }},
        {"x/x", [](double x) { return x == 0 ? 0.0 : 1.0; }},
        {"2^x", [](double x) { return std::pow(2.0, x); }},
        {"x^2", [](double x) { return x * x; }},
        {"x^3", [](double x) { return std::pow(x, 3.0); }},
        {"x%3", [](double x) { return std::fmod(std::nearbyint(x), 3.0); }},
        {"sin(x)*exp(-x/10)", [](double x) { return std::sin(x) * std::exp(-x / 10); }},
        {"-log(x*x+1)+atn(x)", [](double x) { return -std::log(x * x + 1) + std::atan(x); }},
        {"-x", [](double x) { return -x; }},
        {"x", [](double x) { return x; }},
        {"3", [](double) { return 3.0; }},
    };
    g_XValues = {-3.0, -1.0, 0.0, 0.5, 2.0, 10.0};
    for (const Case& c : cases) {
        EvaluateFormula(c.formula);
        ASSERT_EQ(g_YValues.size(), g_XValues.size()) << c.formula;
        for (std::size_t i = 0; i < g_XValues.size(); ++i)
            EXPECT_DOUBLE_EQ(g_YValues[i], c.expected(g_XValues[i])) << c.formula << " at x = " << g_XValues[i];
    }
}

// The shortcuts for constant exponents must give exactly what the checked
// power gives, whether the exponent is a constant or a vector.
TEST(FormulaCurve, PowersMatchTheCheckedPowerExactly)
{
    g_XValues.clear();
    for (int i = 1; i <= 200; ++i)
        g_XValues.push_back(0.013 * i + 1e-3 * i * i);
    for (const double exponent : {2.0, 0.5, 3.0, -1.5, 1.0 / 3.0}) {
        const std::string text = std::to_string(exponent);
        for (const std::string& formula : {"x^" + text, "x^(x*0+" + text + ")"}) {
            EvaluateFormula(formula);
            for (std::size_t i = 0; i < g_XValues.size(); ++i)
                ASSERT_EQ(g_YValues[i], runtime::checked::pow(g_XValues[i], std::stod(text)))
                    << formula << " at x = " << g_XValues[i];
        }
    }
}

TEST(FormulaCurve, EmptyVectorGivesEmptyResult)
{
    g_XValues.clear();
    for (const char* formula : {"x", "2*x+1", "log(0)", "5%0"}) {
        EvaluateFormula(formula);
        EXPECT_TRUE(g_YValues.empty()) << formula;
    }
}

// ---------------------------------------------------------------------------
// Faults

struct FaultCase {
    const char* formula;
    ErrorKind kind;
};
void PrintTo(const FaultCase& c, std::ostream* os) { *os << '\'' << c.formula << '\''; }

class FormulaFault : public testing::TestWithParam<FaultCase> {};

TEST_P(FormulaFault, RaisesItsKindAndLeavesZeros)
{
    const FaultCase& c = GetParam();
    g_XValues = {2.0, 2.0, 2.0};
    g_YValues = {7.0};
    EXPECT_EQ(faultOf(c.formula), c.kind) << "formula '" << c.formula << "'";
    EXPECT_EQ(g_YValues, std::vector<double>(3, 0.0)) << "formula '" << c.formula << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FormulaFault,
    testing::Values(
        // overflow: sums, products, quotients, powers, exp, number words, % operands
        FaultCase{"1e308+1e308", ErrorKind::Overflow}, FaultCase{"x*1e308+1e308", ErrorKind::Overflow},
        FaultCase{"-1e308-x*1e308", ErrorKind::Overflow}, FaultCase{"1e200*1e200", ErrorKind::Overflow},
        FaultCase{"x*1e200*1e200", ErrorKind::Overflow}, FaultCase{"1e300/.0000000001", ErrorKind::Overflow},
        FaultCase{"1e300/(x-2)", ErrorKind::Overflow}, FaultCase{"10^400", ErrorKind::Overflow},
        FaultCase{"x^2000", ErrorKind::Overflow}, FaultCase{"(x*1e200)^2", ErrorKind::Overflow},
        FaultCase{"exp(1000)", ErrorKind::Overflow}, FaultCase{"exp(x*500)", ErrorKind::Overflow},
        FaultCase{"1e999", ErrorKind::Overflow}, FaultCase{"3000000000%2", ErrorKind::Overflow},
        FaultCase{"2%3000000000", ErrorKind::Overflow}, FaultCase{"x*2e9%2", ErrorKind::Overflow},
        // division by zero
        FaultCase{"5%0.4", ErrorKind::DivisionByZero}, FaultCase{"x%(x-2)", ErrorKind::DivisionByZero},
        FaultCase{"0^-1", ErrorKind::DivisionByZero}, FaultCase{"(x-2)^-1", ErrorKind::DivisionByZero},
        FaultCase{"(x-2)^(x-2.5)", ErrorKind::DivisionByZero},
        // invalid argument
        FaultCase{"log(0)", ErrorKind::InvalidArgument}, FaultCase{"log(-x)", ErrorKind::InvalidArgument},
        FaultCase{"log(x-2)", ErrorKind::InvalidArgument}, FaultCase{"(-8)^(1/3)", ErrorKind::InvalidArgument},
        FaultCase{"(x-10)^0.5", ErrorKind::InvalidArgument}, FaultCase{"(-x)^0.5", ErrorKind::InvalidArgument},
        // the first fault in step order wins
        FaultCase{"log(0)+1e999", ErrorKind::InvalidArgument}, FaultCase{"1e999+log(0)", ErrorKind::Overflow},
        FaultCase{"(-x)^(x/3)", ErrorKind::InvalidArgument}));

TEST(FormulaFaults, FirstFaultySampleDecidesTheKind)
{
    g_XValues = {3e9, 2.0};
    EXPECT_EQ(faultOf("x%(x-2)"), ErrorKind::Overflow);
    g_XValues = {2.0, 3e9};
    EXPECT_EQ(faultOf("x%(x-2)"), ErrorKind::DivisionByZero);
}

// Long vectors are computed a block at a time; the fault reported is still
// the first in step order, then in sample order, wherever the blocks end, and
// a non-finite value that a later step would absorb (1/inf is 0, exp(-inf)
// is 0, atn(inf) is finite) is reported all the same.
TEST(FormulaFaults, LongVectorsReportTheFaultOfTheCheckedOrder)
{
    struct Case {
        const char* formula;
        std::size_t faultySample;
        double faultyX;
        ErrorKind kind;
    };
    const Case cases[] = {
        {"1/exp(x)", 1500, 1000.0, ErrorKind::Overflow},
        {"atn(exp(x))", 1500, 1000.0, ErrorKind::Overflow},
        {"2^(1/(x*1e300))", 4094, 1e10, ErrorKind::Overflow},
        {"atn(x)", 700, HUGE_VAL, ErrorKind::Overflow},
        {"exp(-x)", 513, -HUGE_VAL, ErrorKind::Overflow},
        {"1/x", 2047, std::nan(""), ErrorKind::InvalidArgument},
        {"x^0", 999, std::nan(""), ErrorKind::InvalidArgument},
        {"-x", 4094, HUGE_VAL, ErrorKind::Overflow},
        {"log(x)", 4094, 0.0, ErrorKind::InvalidArgument},
        {"x%2", 3000, 3e9, ErrorKind::Overflow},
    };
    for (const Case& c : cases) {
        g_XValues.assign(4095, 0.5);
        g_XValues[c.faultySample] = c.faultyX;
        EXPECT_EQ(faultOf(c.formula), c.kind) << c.formula;
        EXPECT_EQ(g_YValues, std::vector<double>(4095, 0.0)) << c.formula;
    }
    // An earlier step's fault in a late sample wins over a later step's fault
    // in the first sample.
    g_XValues.assign(4095, 1.0);
    g_XValues[0] = 1000.0;
    g_XValues[4000] = -1.0;
    EXPECT_EQ(faultOf("log(x)+exp(x)"), ErrorKind::InvalidArgument);
    EXPECT_EQ(faultOf("exp(x)+log(x)"), ErrorKind::Overflow);
}

TEST(FormulaFaults, NonFiniteXIsNotPassedThrough)
{
    g_XValues = {1.0, std::nan("")};
    EXPECT_EQ(faultOf("x"), ErrorKind::InvalidArgument);
    g_XValues = {HUGE_VAL, 1.0};
    EXPECT_EQ(faultOf("x*0"), ErrorKind::Overflow);
    EvaluateFormula("1");
    EXPECT_EQ(g_YValues, std::vector<double>(2, 1.0));
}

TEST(FormulaFaults, NextCallAfterAFaultStartsAfresh)
{
    g_XValues = {1.0, 2.0, 3.0};
    EXPECT_EQ(faultOf("x+log(x-2)"), ErrorKind::InvalidArgument);
    EXPECT_EQ(g_YValues, std::vector<double>(3, 0.0));
    EvaluateFormula("x+1");
    EXPECT_EQ(g_YValues, (std::vector<double>{2.0, 3.0, 4.0}));
}

// Each '1+(' keeps its left operand waiting until the innermost x is pushed.
TEST(FormulaFaults, EvaluationStackHoldsTwoHundredAndOneOperands)
{
    g_XValues = {2.0, 5.0};
    EvaluateFormula(repeated("1+(", 200) + "x");
    EXPECT_EQ(g_YValues, (std::vector<double>{202.0, 205.0}));
    EXPECT_EQ(faultOf(repeated("1+(", 201) + "x"), ErrorKind::OutOfRange);
    EXPECT_EQ(g_YValues, std::vector<double>(2, 0.0));
}

TEST(FormulaFaults, NestingBeyondTheBoundIsOutOfRangeAtCompileTime)
{
    g_XValues = {2.0};
    for (const std::string& part : {std::string("("), std::string("sin "), std::string("-("), std::string("-sin -(")}) {
        const std::string deep = repeated(part, 20000) + "x";
        EXPECT_EQ(faultOf(deep), ErrorKind::OutOfRange) << part;
        EXPECT_EQ(g_YValues, std::vector<double>{0.0}) << part;
        try {
            CompileFormula(deep);
            ADD_FAILURE() << "compiled '" << part << "' nested 20000 deep";
        } catch (const runtime::RuntimeError& error) {
            EXPECT_EQ(error.kind(), ErrorKind::OutOfRange);
        }
    }
}

TEST(FormulaFaults, NestingWithinTheBoundStillWorks)
{
    EXPECT_DOUBLE_EQ(evaluateAt(repeated("-(", 1001) + "x", 2.0), -2.0);
    EXPECT_DOUBLE_EQ(evaluateAt(repeated("(", 1500) + "x" + repeated(")", 1500) + "+1", 2.0), 3.0);
    double expected = 2.0;
    for (int i = 0; i < 1500; ++i)
        expected = std::sin(expected);
    EXPECT_DOUBLE_EQ(evaluateAt(repeated("sin ", 1500) + "x", 2.0), expected);
}

// ---------------------------------------------------------------------------
// The runner over vectors of its own

std::vector<chart::Step> programOf(const std::string& formula)
{
    std::vector<chart::Step> program;
    chart::DecodeProgram(CompileFormula(formula), program);
    return program;
}

bool sameSteps(const std::vector<chart::Step>& a, const std::vector<chart::Step>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].op != b[i].op || a[i].negate != b[i].negate
            || std::memcmp(&a[i].constant, &b[i].constant, sizeof(double)) != 0 || a[i].word != b[i].word)
            return false;
    return true;
}

// Evaluation compiles straight to steps; they are the ones its postfix text
// decodes to, signs on operators and empty words included.
TEST(FormulaCompiler, StepsAreThoseOfThePostfixText)
{
    for (const char* formula : {"", " ", "2+", "+-", "-", "--x", "2+-", "2--x", "-(x)", "-(-(x))", "sin", "-sin -x",
                                "1e999", "2*SIN(X)", "x)", "*2", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", "0,5",
                                "1\t2", "- pi * -e", "2 x", "sqrt(4)", "-+x", "x^-2", "-7%3"}) {
        std::vector<chart::Step> direct;
        chart::CompileProgram(formula, direct);
        EXPECT_TRUE(sameSteps(direct, programOf(formula))) << formula;
    }
}

// Two workspaces in use at once keep their results apart, and neither
// touches the module-level vectors.
TEST(FormulaRunner, WorkspacesAreIndependentOfEachOtherAndOfTheModule)
{
    g_XValues = {9.0};
    g_YValues = {9.0};
    const std::vector<double> x1 = {1.0, 2.0, 3.0};
    const std::vector<double> x2 = {-1.0, 4.0};
    chart::FormulaWorkspace first;
    chart::FormulaWorkspace second;
    std::vector<double> y1;
    std::vector<double> y2;
    chart::RunProgram(programOf("x*x+1"), x1, y1, first);
    chart::RunProgram(programOf("2*x-(x+1)"), x2, y2, second);
    chart::RunProgram(programOf("x/2"), x1, y1, first);
    EXPECT_EQ(y1, (std::vector<double>{0.5, 1.0, 1.5}));
    EXPECT_EQ(y2, (std::vector<double>{-2.0, 3.0}));
    chart::RunProgram(programOf("x+1"), {}, y2, second);
    EXPECT_TRUE(y2.empty());
    EXPECT_EQ(g_XValues, std::vector<double>{9.0});
    EXPECT_EQ(g_YValues, std::vector<double>{9.0});
}

TEST(FormulaRunner, FaultLeavesTheResultVectorAsItWas)
{
    const std::vector<double> x = {1.0, 0.0};
    std::vector<double> y = {5.0};
    chart::FormulaWorkspace workspace;
    try {
        chart::RunProgram(programOf("x+log(x)"), x, y, workspace);
        ADD_FAILURE() << "no fault";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), ErrorKind::InvalidArgument);
    }
    EXPECT_EQ(y, std::vector<double>{5.0});
}

// The block runner's result, bit for bit, or its fault kind, against the
// checked runner's, over more samples than one block holds.
struct RunOutcome {
    std::vector<double> y;
    std::optional<ErrorKind> fault;
};

template <class Run>
RunOutcome outcomeOf(Run&& run)
{
    RunOutcome outcome;
    try {
        run(outcome.y);
    } catch (const runtime::RuntimeError& error) {
        outcome.fault = error.kind();
    }
    return outcome;
}

bool sameBits(const std::vector<double>& a, const std::vector<double>& b)
{
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(double)) == 0;
}

// Steps fused with the step that takes their result, on either side, with a
// constant, x or an earlier block as the other operand; divisions whose
// divisor may vanish; faults that only a fused value shows.
TEST(FormulaRunner, FusedStepsGiveTheCheckedRunnersBitsAndFaults)
{
    std::vector<double> x;
    for (int i = -700; i <= 700; ++i)
        x.push_back(i / 64.0);
    x.push_back(1e300);
    x.push_back(-0.0);
    chart::FormulaWorkspace workspace;
    chart::CheckedWorkspace checked;
    for (const char* formula :
         {"x*x*x-2*x+1", "1-x*x", "3/(x+1)", "(x+1)/3", "x/(x-x)", "(x-1)/x", "x*(x+1)", "(x*x)*(x+2)",
          "2*x-(x+1)", "(1+2*0.33*cos(x-1.57)+0.33^2)^0.5", "1/(x*x)+x", "exp(x)/x+1", "x^2-1", "x^0.5+1",
          "-x+1", "1e200*x*x", "1e300*x+1", "x*x*1e300-x", "exp(x*x)*0", "atn(x*x*x)", "(x+1)*(x+2)-(x+3)*x",
          "x*x*x*x*x+x*x*x*x", "log(x*x+1)+atn(x)", "1/(x*1e-320)", "sin(x)*exp(-x/10)", "x*2-3", "3-x*2", "2*x*3", "(x-0.1)*10",
          "-x*2+1", "(x+1)*(x-1)-0", "x/3+x/5", "(x*x-1)/(x+1)", "1e300*x*10", "x*x*1e-320-1e-320",
          // Products of x and constants taken by the tail of the product after them.
          "x*x+3*x+2", "2*x*x-3*x+1", "x^2-4*x+4", "x*3*x-x*2", "2*x*(x*3)", "x*x*(x*x)*2", "x*x*x+x*x",
          "x^2*x-x^2", "x*x*x-x*x*x", "1e200*x*x-1e200*x", "x*x*1e300+x*x", "x*x*x*x-2*x", "(x*x)*(x-1)",
          "x*x-x*x*1e-320", "2*x*x*x/(x*x)", "exp(x*x-2*x)", "x*x*x-2*x+1+x*x"}) {
        const std::vector<chart::Step> program = programOf(formula);
        // Twice: the second run takes the kept preparation.
        for (int round = 0; round < 2; ++round) {
            const RunOutcome fast = outcomeOf([&](std::vector<double>& y) { chart::RunProgram(program, x, y, workspace); });
            const RunOutcome slow = outcomeOf([&](std::vector<double>& y) { chart::RunChecked(program, x, y, checked); });
            EXPECT_EQ(fast.fault, slow.fault) << formula;
            if (!slow.fault) {
                EXPECT_TRUE(sameBits(fast.y, slow.y)) << formula;
            }
        }
    }
}

// A workspace keeps the preparation of the program it ran last: a program
// changed in place, or another one, is prepared afresh.
TEST(FormulaRunner, KeptPreparationFollowsTheProgram)
{
    const std::vector<double> x = {1.0, 2.0};
    chart::FormulaWorkspace workspace;
    std::vector<double> y;
    std::vector<chart::Step> program = programOf("x+1");
    chart::RunProgram(program, x, y, workspace);
    EXPECT_EQ(y, (std::vector<double>{2.0, 3.0}));
    program = programOf("x+2");
    chart::RunProgram(program, x, y, workspace);
    EXPECT_EQ(y, (std::vector<double>{3.0, 4.0}));
    program = programOf("x+log(x-1)");
    EXPECT_THROW(chart::RunProgram(program, x, y, workspace), runtime::RuntimeError);
    EXPECT_THROW(chart::RunProgram(program, x, y, workspace), runtime::RuntimeError);
    chart::RunProgram(programOf("x+2"), x, y, workspace);
    EXPECT_EQ(y, (std::vector<double>{3.0, 4.0}));
}

// ---------------------------------------------------------------------------
// Postfix texts

struct PostfixCase {
    const char* formula;
    const char* postfix;
};
void PrintTo(const PostfixCase& c, std::ostream* os) { *os << '\'' << c.formula << '\''; }

class FormulaPostfix : public testing::TestWithParam<PostfixCase> {};

TEST_P(FormulaPostfix, Compiles)
{
    EXPECT_EQ(CompileFormula(GetParam().formula), GetParam().postfix);
}

INSTANTIATE_TEST_SUITE_P(Texts, FormulaPostfix,
                         testing::Values(PostfixCase{"2*SIN(x)", "2 x sin * "}, PostfixCase{"-x^2", "-x 2 ^ "},
                                         PostfixCase{"1-2+3", "1 2 - 3 + "}, PostfixCase{"2^3^2", "2 3 ^ 2 ^ "},
                                         PostfixCase{"-(x+1)", "x 1 + -1 * "}, PostfixCase{"-sin -x", "-x -sin "},
                                         PostfixCase{"( x ", "x "}, PostfixCase{"2 x", "2 "},
                                         PostfixCase{"--x", "-- "}, PostfixCase{"2+", "2  + "},
                                         PostfixCase{"", " "}));

} // namespace

namespace {

// A curve keeps its program between samplings: the same text runs the kept
// program, another text is compiled afresh, and a text that does not
// compile fails at every sampling with the compile fault, never with a
// program of an earlier text.
TEST(FormulaCompiledOnce, KeepsTheProgramUntilTheTextChangesAndFaultsAsAFreshCompile)
{
    chart::CompiledFormula compiled;
    g_XValues = {1.0, 2.0};
    EvaluateFormula("x*2", compiled);
    EXPECT_EQ(g_YValues, (std::vector<double>{2.0, 4.0}));
    ASSERT_TRUE(compiled.valid);
    const std::vector<chart::Step> kept = compiled.program;
    EvaluateFormula("x*2", compiled);
    EXPECT_EQ(g_YValues, (std::vector<double>{2.0, 4.0}));
    EXPECT_EQ(compiled.program.size(), kept.size());

    EvaluateFormula("x+1", compiled);
    EXPECT_EQ(g_YValues, (std::vector<double>{2.0, 3.0}));

    const std::string tooDeep = repeated("(", 20000) + "x";
    for (int sampling = 0; sampling < 2; ++sampling) {
        try {
            EvaluateFormula(tooDeep, compiled);
            ADD_FAILURE() << "a formula nested 20000 deep compiled";
        } catch (const runtime::RuntimeError& error) {
            std::string expected;
            try {
                EvaluateFormula(tooDeep);
            } catch (const runtime::RuntimeError& fresh) {
                expected = fresh.what();
            }
            EXPECT_EQ(error.what(), expected);
        }
        EXPECT_FALSE(compiled.valid);
        EXPECT_EQ(g_YValues, std::vector<double>(2, 0.0));
    }
    // An evaluation fault of a kept program is raised at every sampling too.
    g_XValues = {1.0, -1.0};
    EXPECT_THROW(EvaluateFormula("log(x)", compiled), runtime::RuntimeError);
    EXPECT_TRUE(compiled.valid);
    EXPECT_THROW(EvaluateFormula("log(x)", compiled), runtime::RuntimeError);
}

} // namespace

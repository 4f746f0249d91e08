// The Touchstone reader against the files of a peer's test suite (and its
// assertions about them), a table of faults, and the writer's round trips.
#include "rf/network_parameters.h"
#include "rf/touchstone.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using rf::Complex;
using rf::Touchstone;

const std::filesystem::path kCases = TOUCHSTONE_CASES;

Touchstone readCase(const std::string& name) { return rf::readTouchstoneFile(kCases / name); }

Complex polar(double magnitude, double degrees) { return std::polar(magnitude, degrees * M_PI / 180.0); }

void expectNear(Complex actual, Complex expected, double tolerance, const std::string& what)
{
    EXPECT_NEAR(actual.real(), expected.real(), tolerance) << what;
    EXPECT_NEAR(actual.imag(), expected.imag(), tolerance) << what;
}

// The n × n matrix at frequency k, magnitude and degrees row by row.
void expectMatrix(const Touchstone& t, std::size_t k, const std::vector<double>& magnitudes,
                  const std::vector<double>& degrees, double tolerance = 1e-12)
{
    const int n = t.ports;
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            const auto at = static_cast<std::size_t>(i * n + j);
            expectNear(t.sAt(k, i, j), polar(magnitudes[at], degrees[at]), tolerance,
                       "f" + std::to_string(k) + " S" + std::to_string(i + 1) + std::to_string(j + 1));
        }
}

std::vector<Complex> realReferences(std::initializer_list<double> values)
{
    std::vector<Complex> references;
    for (double v : values)
        references.emplace_back(v, 0.0);
    return references;
}

bool hasWarning(const Touchstone& t, const std::string& text)
{
    for (const auto& w : t.warnings)
        if (w.english.find(text) != std::string::npos)
            return true;
    return false;
}

// --- the peer's files: what each holds ----------------------------------------

struct CaseShape {
    const char* file;
    rf::TouchstoneVersion version;
    int ports;
    rf::NetworkParameter parameter;
    rf::NumberFormat format;
    std::size_t frequencies;
    double firstHz, lastHz;
    std::size_t noiseRows;
};

using V = rf::TouchstoneVersion;
using P = rf::NetworkParameter;
using F = rf::NumberFormat;

const CaseShape kShapes[] = {
    {"ts/ex_1.ts", V::V2_0, 4, P::S, F::MA, 0, 0, 0, 0},
    {"ts/ex_2.ts", V::V2_0, 1, P::Z, F::MA, 5, 1e6, 5e6, 0},
    {"ts/ex_3.ts", V::V2_0, 2, P::S, F::MA, 2, 1e9, 2e9, 0},
    {"ts/ex_4.ts", V::V2_0, 4, P::S, F::MA, 1, 1e9, 1e9, 0},
    {"ts/ex_5.ts", V::V2_0, 4, P::S, F::MA, 2, 5e9, 6e9, 0},
    {"ts/ex_6.ts", V::V2_0, 4, P::S, F::MA, 2, 5e9, 6e9, 0},
    {"ts/ex_7.ts", V::V2_0, 1, P::Z, F::MA, 5, 100e6, 500e6, 0},
    {"ts/ex_8.s1p", V::V1_1, 1, P::S, F::MA, 1, 2e6, 2e6, 0},
    {"ts/ex_9.s1p", V::V1_1, 1, P::Z, F::MA, 5, 100e6, 500e6, 0},
    {"ts/ex_10.ts", V::V2_0, 1, P::Z, F::MA, 5, 100e6, 500e6, 0},
    {"ts/ex_11.s2p", V::V1_1, 2, P::H, F::MA, 1, 2e3, 2e3, 0},
    {"ts/ex_12.ts", V::V2_0, 2, P::H, F::MA, 1, 2e3, 2e3, 0},
    {"ts/ex_12_g.ts", V::V2_0, 2, P::G, F::MA, 1, 2e3, 2e3, 0},
    {"ts/ex_13.s2p", V::V1_1, 2, P::S, F::RI, 3, 1e9, 10e9, 0},
    {"ts/ex_14.s4p", V::V1_1, 4, P::S, F::MA, 3, 5e9, 7e9, 0},
    {"ts/ex_16.ts", V::V2_0, 6, P::S, F::RI, 1, 5e6, 5e6, 0},
    {"ts/ex_17.ts", V::V2_0, 2, P::S, F::MA, 2, 2e9, 22e9, 2},
    {"ts/ex_18.s2p", V::V1_1, 2, P::S, F::MA, 2, 2e9, 22e9, 2},
    {"ts/ansys.ts", V::V2_0, 3, P::S, F::MA, 1, 0, 0, 0},
    {"simple_touchstone.s2p", V::V1_1, 2, P::S, F::RI, 2, 1e9, 1.1e9, 0},
    {"double_option_line.s2p", V::V1_1, 2, P::S, F::RI, 2, 1e9, 1.1e9, 0},
    {"test_encoding_ISO-8859-1.s2p", V::V1_1, 2, P::S, F::RI, 1, 1e9, 1e9, 0},
    {"test_encoding_UTF-8-SIG.s2p", V::V1_1, 2, P::S, F::RI, 1, 1e9, 1e9, 0},
    {"test_encoding_unknown.s2p", V::V1_1, 2, P::S, F::RI, 1, 1e9, 1e9, 0},
    {"comments.s3p", V::V1_1, 3, P::S, F::RI, 0, 0, 0, 0},
    {"ansys_modal_data.s2p", V::V1_1, 2, P::S, F::MA, 2, 0, 1e9, 0},
    {"match.s1p", V::V1_1, 1, P::S, F::RI, 401, 500e9, 750e9, 0},
    {"open.s1p", V::V1_1, 1, P::S, F::RI, 401, 500e9, 750e9, 0},
    {"short.s1p", V::V1_1, 1, P::S, F::RI, 401, 500e9, 750e9, 0},
};

TEST(TouchstonePeerFiles, EachReadsWithItsShape)
{
    for (const CaseShape& c : kShapes) {
        SCOPED_TRACE(c.file);
        const Touchstone t = readCase(c.file);
        EXPECT_EQ(t.version, c.version);
        EXPECT_EQ(t.ports, c.ports);
        EXPECT_EQ(t.parameter, c.parameter);
        EXPECT_EQ(t.format, c.format);
        ASSERT_EQ(t.frequencyCount(), c.frequencies);
        EXPECT_EQ(t.s.size(), c.frequencies * static_cast<std::size_t>(c.ports * c.ports));
        EXPECT_EQ(t.impedances.size(), c.frequencies * static_cast<std::size_t>(c.ports));
        EXPECT_EQ(t.references.size(), static_cast<std::size_t>(c.ports));
        EXPECT_EQ(t.noise.size(), c.noiseRows);
        if (c.frequencies > 0) {
            EXPECT_EQ(t.frequenciesHz.front(), c.firstHz);
            EXPECT_EQ(t.frequenciesHz.back(), c.lastHz);
        }
    }
}

TEST(TouchstonePeerFiles, VersionTwoZInOhmsWithoutNetworkDataKeyword)
{
    // ex_2: Z = (11..15) Ω ∠ (10..50)° at 1..5 MHz, in ohms, R 50 by default.
    const Touchstone t = readCase("ts/ex_2.ts");
    for (std::size_t k = 0; k < 5; ++k) {
        EXPECT_EQ(t.frequenciesHz[k], 1e6 * static_cast<double>(k + 1));
        const Complex z = polar(11.0 + static_cast<double>(k), 10.0 * static_cast<double>(k + 1));
        expectNear(t.impedanceAt(k, 0), z, 1e-12, "Z");
        expectNear(t.sAt(k, 0, 0), rf::reflectionOf(50, z), 1e-14, "S11");
    }
    EXPECT_EQ(t.reference, Complex(50, 0));
}

TEST(TouchstonePeerFiles, TwoPortOrder21_12IsColumnByColumn)
{
    const Touchstone t = readCase("ts/ex_3.ts");
    for (std::size_t k = 0; k < 2; ++k) {
        const double base = 100.0 * static_cast<double>(k + 1);
        EXPECT_EQ(t.sAt(k, 0, 0), Complex(base + 11, 0));
        EXPECT_EQ(t.sAt(k, 0, 1), Complex(base + 12, 0));
        EXPECT_EQ(t.sAt(k, 1, 0), Complex(base + 21, 0));
        EXPECT_EQ(t.sAt(k, 1, 1), Complex(base + 22, 0));
    }
    EXPECT_TRUE(hasWarning(t, "[Number of Noise Frequencies] without noise data"));
}

TEST(TouchstonePeerFiles, ReferencesOnTheNextLineAndRowByRowMatrix)
{
    const Touchstone t = readCase("ts/ex_4.ts");
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_EQ(t.sAt(0, i, j), Complex(10.0 * (i + 1) + (j + 1), 0)) << i << j;
    EXPECT_EQ(t.references, realReferences({50, 75, 0.01, 0.01}));
    EXPECT_TRUE(t.perPortReferences);
    EXPECT_TRUE(hasWarning(t, "references of their own"));
}

const std::vector<double> kEx5Magnitudes = {.6, .4, .42, .53, .4, .6, .53, .42, .42, .53, .6, .4, .53, .42, .4, .6};
const std::vector<double> kEx5Degrees = {161.24, -42.2,  -66.58, -79.34, -42.2,  161.2,  -79.34, -66.58,
                                         -66.58, -79.34, 161.24, -42.2,  -79.34, -66.58, -42.2,  161.24};

TEST(TouchstonePeerFiles, FullAndMirroredLowerMatricesGiveTheSameNetwork)
{
    for (const char* file : {"ts/ex_5.ts", "ts/ex_6.ts"}) {
        SCOPED_TRACE(file);
        const Touchstone t = readCase(file);
        EXPECT_EQ(t.references, realReferences({50, 75, 0.01, 0.01}));
        for (std::size_t k = 0; k < 2; ++k)
            expectMatrix(t, k, kEx5Magnitudes, kEx5Degrees);
    }
}

TEST(TouchstonePeerFiles, NormalisedVersionOneZEqualsVersionTwoOhms)
{
    // ex_7 / ex_10: Z in ohms on [Reference] 20; ex_9: the same Z normalised to R 75.
    const double magnitudes[] = {74.25, 60, 53.025, 30, 0.75};
    const double degrees[] = {-4, -22, -45, -62, -89};
    const Touchstone ex7 = readCase("ts/ex_7.ts");
    const Touchstone ex9 = readCase("ts/ex_9.s1p");
    const Touchstone ex10 = readCase("ts/ex_10.ts");
    EXPECT_EQ(ex7.references, realReferences({20}));
    EXPECT_EQ(ex9.reference, Complex(75, 0));
    for (std::size_t k = 0; k < 5; ++k) {
        const Complex z = polar(magnitudes[k], degrees[k]);
        expectNear(ex7.impedanceAt(k, 0), z, 1e-12, "ex_7");
        expectNear(ex9.impedanceAt(k, 0), z, 1e-12, "ex_9");
        expectNear(ex10.impedanceAt(k, 0), z, 1e-12, "ex_10");
        expectNear(ex7.sAt(k, 0, 0), rf::reflectionOf(20, z), 1e-14, "ex_7 S on 20 ohms");
        expectNear(ex9.sAt(k, 0, 0), rf::reflectionOf(75, z), 1e-14, "ex_9 S on 75 ohms");
    }
    // The derived facts at 100 MHz on 75 ohms.
    expectNear(ex9.sAt(0, 0, 0), {-0.005031, -0.034920}, 5e-7, "Γ");
    const double g = std::abs(ex9.sAt(0, 0, 0));
    EXPECT_NEAR((1 + g) / (1 - g), 1.07314, 5e-6);
}

TEST(TouchstonePeerFiles, OnePointOnePort)
{
    const Touchstone t = readCase("ts/ex_8.s1p");
    EXPECT_EQ(t.frequenciesHz, std::vector<double>{2e6});
    expectNear(t.sAt(0, 0, 0), polar(0.894, -12.136), 1e-15, "S11");
    expectNear(t.impedanceAt(0, 0), {196.076, -367.119}, 5e-4, "Z");
    const double g = std::abs(t.sAt(0, 0, 0));
    EXPECT_NEAR((1 + g) / (1 - g), 17.8679, 5e-5);
    EXPECT_NEAR(-20 * std::log10(g), 0.97325, 5e-6);
}

TEST(TouchstonePeerFiles, HybridParametersInBothVersionsAndTheirInverse)
{
    const Touchstone ex11 = readCase("ts/ex_11.s2p");
    const Touchstone ex12 = readCase("ts/ex_12.ts");
    const Touchstone ex12g = readCase("ts/ex_12_g.ts");
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            expectNear(ex11.sAt(0, i, j), ex12.sAt(0, i, j), 1e-14, "ex_11 = ex_12");
            expectNear(ex12g.sAt(0, i, j), ex12.sAt(0, i, j), 0.01, "ex_12_g ≈ ex_12");
        }
}

TEST(TouchstonePeerFiles, RealImaginaryTwoPort)
{
    const Touchstone t = readCase("ts/ex_13.s2p");
    EXPECT_EQ(t.frequenciesHz, (std::vector<double>{1e9, 2e9, 10e9}));
    EXPECT_EQ(t.sAt(0, 0, 0), Complex(.3926, -.1211));
    EXPECT_EQ(t.sAt(0, 0, 1), Complex(-.0003, -.0021));
    EXPECT_EQ(t.sAt(0, 1, 0), Complex(-.0003, -.0021));
    EXPECT_EQ(t.sAt(2, 0, 0), Complex(.3419, .3336));
    EXPECT_EQ(t.sAt(2, 1, 0), Complex(-.0134, .0379));
    EXPECT_EQ(t.sAt(2, 1, 1), Complex(.3419, .3336));
}

TEST(TouchstonePeerFiles, VersionOneFourPortRowsOnLinesOfTheirOwn)
{
    const Touchstone t = readCase("ts/ex_14.s4p");
    expectMatrix(t, 0, kEx5Magnitudes, kEx5Degrees);
    expectMatrix(t, 1, {.57, .4, .41, .57, .4, .57, .57, .41, .41, .57, .57, .4, .57, .41, .4, .57},
                 {150.37, -44.34, -81.24, -95.77, -44.34, 150.37, -95.77, -81.24, -81.24, -95.77, 150.37, -44.34,
                  -95.77, -81.24, -44.34, 150.37});
    expectMatrix(t, 2, {.5, .45, .37, .62, .45, .5, .62, .37, .37, .62, .5, .45, .62, .37, .45, .5},
                 {136.69, -46.41, -99.09, -114.19, -46.41, 136.69, -114.19, -99.09, -99.09, -114.19, 136.69, -46.41,
                  -114.19, -99.09, -46.41, 136.69});
}

TEST(TouchstonePeerFiles, MixedModeOrderAndItsReferences)
{
    // The peer lists per port the modes S D C S D C and the references 50,
    // 150, 37.5, 50, 0.02, 0.005: a differential mode on twice, a common
    // mode on half its ports' reference. Here the matrix keeps the file's
    // order, D2,3 D6,5 C2,3 C6,5 S4 S1.
    const Touchstone t = readCase("ts/ex_16.ts");
    using Mode = rf::MixedModePort::Mode;
    ASSERT_EQ(t.mixedModeOrder.size(), 6U);
    const struct {
        Mode mode;
        int positive, negative;
        double reference;
    } expected[] = {{Mode::Differential, 2, 3, 150}, {Mode::Differential, 6, 5, 0.02}, {Mode::Common, 2, 3, 37.5},
                    {Mode::Common, 6, 5, 0.005},     {Mode::SingleEnded, 4, 0, 50},     {Mode::SingleEnded, 1, 0, 50}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(t.mixedModeOrder[i].mode, expected[i].mode) << i;
        EXPECT_EQ(t.mixedModeOrder[i].positive, expected[i].positive) << i;
        EXPECT_EQ(t.mixedModeOrder[i].negative, expected[i].negative) << i;
        EXPECT_EQ(t.references[i], Complex(expected[i].reference, 0)) << i;
    }
    EXPECT_EQ(t.sAt(0, 0, 0), Complex(8, 9));
    EXPECT_EQ(t.sAt(0, 5, 5), Complex(5.5, -7));
    EXPECT_EQ(t.sAt(0, 2, 1), Complex(1.8, -2));
}

TEST(TouchstonePeerFiles, NoiseDataInBothVersions)
{
    const Touchstone ex17 = readCase("ts/ex_17.ts");
    const Touchstone ex18 = readCase("ts/ex_18.s2p");
    EXPECT_EQ(ex17.references, realReferences({50, 25}));
    expectMatrix(ex17, 0, {.95, .04, 3.57, .66}, {-26, 76, 157, -14});
    expectMatrix(ex17, 1, {.6, .14, 1.3, .56}, {-144, 40, 40, -85});
    // The same network and noise in version 1, where the noise begins as
    // the frequency falls (22 → 4 GHz) and Rn is normalised to R 50.
    EXPECT_EQ(ex18.s, ex17.s);
    EXPECT_TRUE(hasWarning(ex18, "noise data from here on"));
    ASSERT_EQ(ex17.noise.size(), 2U);
    ASSERT_EQ(ex18.noise.size(), 2U);
    const double rn[] = {19, 20};
    for (std::size_t k = 0; k < 2; ++k) {
        EXPECT_EQ(ex17.noise[k].frequencyHz, ex18.noise[k].frequencyHz);
        EXPECT_EQ(ex17.noise[k].minimumNoiseFigureDb, ex18.noise[k].minimumNoiseFigureDb);
        EXPECT_EQ(ex17.noise[k].optimumReflection(), ex18.noise[k].optimumReflection());
        EXPECT_DOUBLE_EQ(ex17.noise[k].noiseResistanceOhms, rn[k]);
        EXPECT_DOUBLE_EQ(ex18.noise[k].noiseResistanceOhms, rn[k]);
    }
    EXPECT_EQ(ex17.noise[0].frequencyHz, 4e9);
    EXPECT_EQ(ex17.noise[1].frequencyHz, 18e9);
    EXPECT_EQ(ex17.noise[1].minimumNoiseFigureDb, 2.7);
}

TEST(TouchstonePeerFiles, FieldSolverFileWithPortNamesAndSpreadReferences)
{
    const Touchstone t = readCase("ts/ansys.ts");
    EXPECT_EQ(t.portNames, (std::vector<std::string>{"U29_B6_1024G_EAS3QB_A_DBI.37.FD_0-1",
                                                     "U29_B6_1024G_EAS3QB_A_DBI.38.GND", "U40_178BGA.E10.FD_0-1"}));
    EXPECT_EQ(t.references, realReferences({1, 50, 50}));
    EXPECT_EQ(t.reference, Complex(1, 0));
    EXPECT_EQ(t.frequenciesHz, std::vector<double>{0.0});
    EXPECT_EQ(t.sAt(0, 0, 0), Complex(9.613004096709377e-01, 0));
    EXPECT_EQ(t.sAt(0, 1, 1), Complex(-9.945831782414963e-01, 0));  // ∠180° exactly
    EXPECT_EQ(t.sAt(0, 2, 2), Complex(-9.349795164531121e-01, 0));
}

TEST(TouchstonePeerFiles, ComplexReferenceIsKeptWithTheValuesAsWritten)
{
    const Touchstone t = readCase("simple_touchstone.s2p");
    EXPECT_EQ(t.frequenciesHz, (std::vector<double>{1.0e9, 1.1e9}));
    const Complex expected[2][2][2] = {{{{1, 2}, {5, 6}}, {{3, 4}, {7, 8}}}, {{{9, 10}, {13, 14}}, {{11, 12}, {15, 16}}}};
    for (std::size_t k = 0; k < 2; ++k)
        for (int i = 0; i < 2; ++i)
            for (int j = 0; j < 2; ++j)
                EXPECT_EQ(t.sAt(k, i, j), expected[k][i][j]) << k << i << j;
    EXPECT_EQ(t.reference, Complex(50, 50));
    EXPECT_EQ(t.references, (std::vector<Complex>{{50, 50}, {50, 50}}));
    EXPECT_TRUE(hasWarning(t, "complex reference"));
    ASSERT_GE(t.comments.size(), 2U);
    EXPECT_EQ(t.comments[1].substr(0, 10), "freq\tReS11");
}

TEST(TouchstonePeerFiles, TheFirstOptionLineHolds)
{
    const Touchstone t = readCase("double_option_line.s2p");
    EXPECT_EQ(t.reference, Complex(10, 10));
    const auto second = std::find_if(t.warnings.begin(), t.warnings.end(),
                                     [](const auto& w) { return w.english.find("second option line") != std::string::npos; });
    ASSERT_NE(second, t.warnings.end());
    EXPECT_EQ(second->line, 3);
}

TEST(TouchstonePeerFiles, CommentsInAnyEncoding)
{
    const struct {
        const char* file;
        const char* comment;
    } cases[] = {{"test_encoding_ISO-8859-1.s2p", " Comment with a french accent : \xE9"},
                 {"test_encoding_UTF-8-SIG.s2p", " Comment with a french accent : \xC3\xA9"},
                 {"test_encoding_unknown.s2p", " Comment with a french accent : \xC3\xA9"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Touchstone t = readCase(c.file);
        EXPECT_EQ(t.sAt(0, 0, 0), Complex(1, -1));
        EXPECT_EQ(t.reference, Complex(50, 0));
        ASSERT_EQ(t.comments.size(), 1U);
        EXPECT_EQ(t.comments[0], c.comment);
    }
}

TEST(TouchstonePeerFiles, HeaderVariablesOfAFileWithoutData)
{
    const Touchstone t = readCase("comments.s3p");
    EXPECT_EQ(t.reference, Complex(19.545, 0));
    EXPECT_EQ(t.commentVariables, (std::map<std::string, std::string>{
                                      {"p1", ".03"}, {"p2", "0.03"}, {"p3", "100"}, {"p4", "2.5 um"}}));
}

TEST(TouchstonePeerFiles, PortImpedancesFromComments)
{
    const Touchstone t = readCase("ansys_modal_data.s2p");
    EXPECT_EQ(t.references, realReferences({50, 50}));
    EXPECT_EQ(t.commentPortImpedances, (std::vector<Complex>{{51, 1}, {52, 2}, {61, 11}, {62, 12}}));
    EXPECT_TRUE(hasWarning(t, "ports' own impedances"));
    EXPECT_EQ(t.sAt(0, 0, 0), Complex(-0.00697931993072132, 0));
}

TEST(TouchstonePeerFiles, CalibrationStandards)
{
    const struct {
        const char* file;
        Complex s11;
        double resistance;
    } cases[] = {{"match.s1p", {0, 0}, 50}, {"open.s1p", {1, 0}, INFINITY}, {"short.s1p", {-1, 0}, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const Touchstone t = readCase(c.file);
        // Written in GHz and read straight into hertz: 500.625 GHz is the
        // double nearest 500.625e9, not a product rounded twice.
        EXPECT_EQ(t.frequenciesHz[1], 500.625e9);
        for (std::size_t k = 0; k < t.frequencyCount(); ++k) {
            ASSERT_EQ(t.frequenciesHz[k], 500e9 + 0.625e9 * static_cast<double>(k));
            ASSERT_EQ(t.sAt(k, 0, 0), c.s11);
        }
        const Complex z = t.impedanceAt(0, 0);
        if (std::isinf(c.resistance))
            EXPECT_FALSE(std::isfinite(z.real()) && std::isfinite(z.imag()));
        else
            EXPECT_EQ(z, Complex(c.resistance, 0));
    }
}

// --- faults --------------------------------------------------------------------

struct FaultCase {
    const char* name;
    const char* file;
    const char* text;
    rf::TouchstoneFault fault;
    int line;
    const char* expected;  // part of the English message
};

using TF = rf::TouchstoneFault;

const FaultCase kFaults[] = {
    {"not a number", "a.s1p", "# MHz S RI\n1 0.5 x\n", TF::NotANumber, 2, "expected a number, found 'x'"},
    {"comma decimal", "a.s1p", "# MHz S RI\n1 0,5 0\n", TF::NotANumber, 2, "found '0,5'"},
    {"not finite", "a.s1p", "# MHz S RI\n1 nan 0\n", TF::NotANumber, 2, "a finite number, found 'nan'"},
    {"out of range", "a.s1p", "# MHz S RI\n1 1e999 0\n", TF::NotANumber, 2, "within the range of double"},
    {"negative frequency", "a.s1p", "# MHz S RI\n-1 0 0\n", TF::NotANumber, 2, "a frequency of 0 or above"},
    {"value missing at the end", "a.s2p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0\n! end\n\n", TF::MissingValues, 5,
     "1 more values for the frequency 2000000 Hz, found the end of the file"},
    {"a value missing inside", "a.s2p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0\n3 0 0 0 0 0 0 0 0\n",
     TF::PortCountMismatch, 3, "9 values on the line of each frequency of a 2-port, found 8"},
    {"version 2 ends inside a frequency", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Network Data]\n1 0\n\n", TF::MissingValues, 6,
     "1 more values for the frequency 1000000 Hz, found the end of the file"},
    {"frequency goes backwards", "a.s1p", "# MHz S RI\n1 0 0\n3 0 0\n2 0 0\n", TF::FrequencyNotIncreasing, 4,
     "a frequency above the previous one (3000000 Hz), found 2000000 Hz"},
    {"frequency repeats", "a.s1p", "# MHz S RI\n1 0 0\n1 0 0\n", TF::FrequencyNotIncreasing, 3, "above the previous one"},
    {"more frequencies than declared", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 1\n[Network Data]\n1 0 0\n2 0 0\n",
     TF::FrequencyCountMismatch, 7, "1 frequencies as [Number of Frequencies] says (line 4), found more"},
    {"fewer frequencies than declared", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 3\n[Network Data]\n1 0 0\n[End]\n",
     TF::FrequencyCountMismatch, 7, "3 frequencies as [Number of Frequencies] says (line 4), found 1"},
    {"unknown keyword", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Frobnicate] 3\n", TF::UnknownKeyword, 4,
     "a keyword of the format, found [frobnicate]"},
    {"keyword in version 1", "a.s1p", "# MHz S RI\n[Number of Ports] 1\n", TF::UnknownKeyword, 2,
     "a version 1 file has no keywords"},
    {"ports the data contradict (v1 2-port name, 1-port data)", "a.s2p", "# MHz S RI\n1 0 0\n2 0 0\n",
     TF::PortCountMismatch, 2, "9 values on the line of each frequency"},
    {"ports the data contradict (v1 1-port name, 2-port data)", "a.s1p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n",
     TF::PortCountMismatch, 2, "this line holds more"},
    {"ports the data contradict (v1 3-port rows)", "a.s3p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n", TF::PortCountMismatch, 2,
     "each row of the matrix of 3 ports to begin on a line of its own"},
    {"ports the data contradict (v2)", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Network Data]\n1 0 0 0\n", TF::PortCountMismatch, 5,
     "this line holds more"},
    {"not Touchstone at all", "a.s2p", "<html><body>nothing</body></html>\n", TF::NotTouchstone, 1,
     "an option line '#' or [Version] before the data"},
    {"empty file", "a.s2p", "", TF::NotTouchstone, 1, "a Touchstone file"},
    {"only comments", "a.s2p", "! hello\n\n", TF::NotTouchstone, 1, "a Touchstone file"},
    {"UTF-16", "a.s2p", "\xFF\xFE#", TF::NotTouchstone, 1, "8-bit text, not UTF-16"},
    {"data before the option line", "a.s1p", "1 0 0\n# MHz S RI\n", TF::NotTouchstone, 1, "before the data"},
    {"first keyword not [Version]", "a.ts", "[Number of Ports] 2\n", TF::NotTouchstone, 1, "[Version]"},
    {"unknown version", "a.ts", "[Version] 3.0\n", TF::BadKeywordValue, 1, "2.0 or 2.1 after [version], found '3.0'"},
    {"unknown option", "a.s1p", "# MHz S RI X\n", TF::BadOptionLine, 1, "on the option line, found 'X'"},
    {"two units", "a.s1p", "# MHz GHz\n", TF::BadOptionLine, 1, "one frequency unit, found a second: 'GHz'"},
    {"R without a value", "a.s1p", "# MHz S RI R\n", TF::BadOptionLine, 1, "the reference in ohms after R"},
    {"R of zero", "a.s1p", "# R 0\n", TF::BadOptionLine, 1, "a reference above 0 ohms"},
    {"R malformed complex", "a.s1p", "# R (50+j)\n", TF::BadOptionLine, 1, "a reference such as 50 or (50+25j)"},
    {"complex R on Z data", "a.s1p", "# MHz Z RI R (50+5j)\n1 1 0\n", TF::UnsupportedData, 1, "a real reference for Z-parameters"},
    {"H of a 1-port", "a.s1p", "# MHz H RI\n1 1 0\n", TF::UnsupportedData, 1, "H or G parameters of a 2-port only"},
    {"Z without S-parameters", "a.s1p", "# MHz Z RI R 50\n1 -1 0\n", TF::UnsupportedData, 2,
     "Z-parameters that have S-parameters"},
    {"no [Number of Ports]", "a.ts", "[Version] 2.0\n# MHz S RI\n[Network Data]\n1 0 0\n", TF::MissingKeyword, 3,
     "[Number of Ports] before the data"},
    {"no [Two-Port Data Order]", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Network Data]\n", TF::MissingKeyword,
     4, "[Two-Port Data Order]"},
    {"no option line in version 2", "a.ts", "[Version] 2.0\n[Number of Ports] 1\n", TF::MissingKeyword, 2,
     "the option line '#' after [Version]"},
    {"too few references", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Reference] 50\n[Two-Port Data Order] 12_21\n",
     TF::BadKeywordValue, 5, "1 more references for the 2 ports"},
    {"too many references", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Reference] 50 60\n", TF::BadKeywordValue,
     4, "one value per port (1)"},
    {"bad data order", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 11_22\n",
     TF::BadKeywordValue, 4, "12_21 or 21_12"},
    {"bad matrix format", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Matrix Format] Diagonal\n",
     TF::BadKeywordValue, 4, "Full, Lower or Upper"},
    {"bad port count", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 0\n", TF::BadKeywordValue, 3,
     "a whole number from 1"},
    {"bad mixed-mode entry", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Mixed-Mode Order] D1,2 X2\n",
     TF::BadKeywordValue, 4, "a mixed-mode entry such as D1,2, C1,2 or S3, found 'X2'"},
    {"mixed-mode pair of unequal references", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Reference] 50 75\n[Mixed-Mode Order] D1,2 C1,2\n"
     "[Two-Port Data Order] 12_21\n[Network Data]\n1 0 0 0 0 0 0 0 0\n",
     TF::UnsupportedData, 5, "equal references of the two ports of a mixed-mode pair (50 and 75 ohms)"},
    {"a port twice in the mixed-mode order", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Mixed-Mode Order] D1,2 S1\n[Two-Port Data Order] 12_21\n"
     "[Network Data]\n1 0 0 0 0 0 0 0 0\n",
     TF::BadKeywordValue, 4, "each port in [Mixed-Mode Order] once single-ended"},
    {"a differential mode without its common mode", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 4\n[Mixed-Mode Order] D1,2 D3,4 C1,2 C1,2\n[Network Data]\n",
     TF::BadKeywordValue, 4, "with both its differential and common mode"},
    {"mixed-mode data on a complex reference", "a.ts",
     "[Version] 2.0\n# MHz S RI R (50+5j)\n[Number of Ports] 2\n[Mixed-Mode Order] D1,2 C1,2\n[Two-Port Data Order] 12_21\n"
     "[Network Data]\n1 0 0 0 0 0 0 0 0\n",
     TF::UnsupportedData, 2, "a real reference for mixed-mode data"},
    {"keyword after the data", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Network Data]\n1 0 0\n[Reference] 50\n", TF::MisplacedKeyword, 6,
     "[Noise Data] or [End] after the network data"},
    {"noise data of a 1-port", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 1\n[Network Data]\n1 0 0\n[Noise Data]\n",
     TF::MisplacedKeyword, 6, "[Noise Data] only in a 2-port file"},
    {"noise frequencies backwards", "a.s2p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n1 1 0.5 0 0.4\n0.5 1 0.5 0 0.4\n",
     TF::FrequencyNotIncreasing, 5, "a noise frequency above the previous one"},
    {"noise row too short", "a.s2p", "# MHz S RI\n1 0 0 0 0 0 0 0 0\n2 0 0 0 0 0 0 0 0\n1 1 0.5 0\n2 1 0.5 0 0.4\n",
     TF::PortCountMismatch, 4, "5 values on the line of each frequency of noise data, found 4"},
    {"noise count", "a.ts",
     "[Version] 2.0\n# MHz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Number of Noise Frequencies] 2\n"
     "[Network Data]\n1 0 0 0 0 0 0 0 0\n[Noise Data]\n1 1 0.5 0 20\n[End]\n",
     TF::FrequencyCountMismatch, 10, "2 noise frequencies as [Number of Noise Frequencies] says (line 5), found 1"},
    {"information block not ended", "a.ts", "[Version] 2.1\n# MHz S RI\n[Begin Information]\nanything\n", TF::MissingKeyword, 4,
     "[End Information]"},
    {"no port count in the name", "data.txt", "# MHz S RI\n1 0 0 0 0 0\n", TF::PortCountMismatch, 2,
     "a file name ending in .sNp"},
    {"a declared count beyond the file", "a.ts", "[Version] 2.0\n# MHz S RI\n[Number of Ports] 100000\n[Network Data]\n1 0 0\n",
     TF::MissingValues, 5, "more values for the frequency 1000000 Hz, found the end of the file"},
};

TEST(TouchstoneFaults, EachGivesItsKindLineAndWhatWasExpected)
{
    for (const FaultCase& c : kFaults) {
        SCOPED_TRACE(c.name);
        try {
            rf::readTouchstone(c.text, c.file);
            ADD_FAILURE() << "read without an error";
        } catch (const rf::TouchstoneError& e) {
            EXPECT_EQ(e.fault(), c.fault) << e.what();
            EXPECT_EQ(e.line(), c.line) << e.what();
            EXPECT_EQ(e.kind(), runtime::ErrorKind::FileFormat);
            EXPECT_EQ(e.file(), c.file);
            const std::string where = std::string(c.file) + ", line " + std::to_string(c.line) + ": expected ";
            EXPECT_EQ(e.detail().substr(0, where.size()), where) << e.detail();
            EXPECT_NE(e.detail().find(c.expected), std::string::npos) << e.detail();
            const std::string russianWhere = std::string(c.file) + ", строка " + std::to_string(c.line) + ": ожидалось: ";
            EXPECT_EQ(e.detail(runtime::MessageLanguage::Russian).substr(0, russianWhere.size()), russianWhere);
        }
    }
}

TEST(TouchstoneFaults, TheMessageTheProgramShowsIsRussian)
{
    try {
        rf::readTouchstone("# MHz S RI\n1 0.5 x\n", "нагрузка.s1p");
        FAIL();
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(runtime::errorText(e.kind(), e.detail(runtime::MessageLanguage::Russian), runtime::MessageLanguage::Russian),
                  "Недопустимый формат файла: нагрузка.s1p, строка 2: ожидалось: число, а не «x»");
        EXPECT_STREQ(e.what(), "Invalid file format: нагрузка.s1p, line 2: expected a number, found 'x'");
        const auto& touchstone = dynamic_cast<const rf::TouchstoneError&>(e);
        EXPECT_EQ(touchstone.expected(runtime::MessageLanguage::Russian), "ожидалось: число, а не «x»");
        EXPECT_EQ(touchstone.expected(runtime::MessageLanguage::English), "expected a number, found 'x'");
    }
}

TEST(TouchstoneFaults, AFileTooLargeToHoldIsOutOfMemoryAndNothingIsLoaded)
{
    std::string text = "# Hz S RI\n";
    for (int k = 1; k <= 1000; ++k)
        text += std::to_string(k) + " 0.5 0.25\n";
    rf::TouchstoneReadOptions options;
    options.memoryLimit = 4096;
    try {
        rf::readTouchstone(text, "big.s1p", options);
        FAIL();
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.kind(), runtime::ErrorKind::OutOfMemory);
        EXPECT_NE(e.detail().find("big.s1p: the values need about"), std::string::npos) << e.detail();
        EXPECT_NE(e.detail(runtime::MessageLanguage::Russian).find("ничего не загружено"), std::string::npos);
    }
    options.memoryLimit = 1 << 20;
    EXPECT_EQ(rf::readTouchstone(text, "big.s1p", options).frequencyCount(), 1000U);
}

// --- what the reader accepts beyond the peer's files ------------------------------

TEST(TouchstoneReading, TheFormsUsersFilesTake)
{
    const struct {
        const char* name;
        const char* file;
        const char* text;
        std::vector<double> hz;
        Complex s11;
    } cases[] = {
        {"blanks before the option line, CR LF, tabs", "a.s1p", "  \t# khz s ri r 50\r\n\t1\t0.5\t-0.25\r\n", {1e3}, {0.5, -0.25}},
        {"fields in any order, case-blind", "a.S1P", "# RI R 75 hZ\n1 0.5 0\n", {1}, {0.5, 0}},
        {"defaults GHz S MA R 50", "a.s1p", "#\n1 0.5 90\n", {1e9}, {0, 0.5}},
        {"C forms of numbers", "a.s1p", "# Hz S RI\n1.0E+03 +.5 -1e-1\n", {1e3}, {0.5, -0.1}},
        {"comments anywhere", "a.s1p", "! head\n# Hz S RI ! option\n! inside\n\n1 0.5 0 ! after\n! end\n", {1}, {0.5, 0}},
        {"DB", "a.s1p", "# Hz S DB\n1 -20 180\n", {1}, {-0.1, 0}},
        {"no final newline", "a.s1p", "# Hz S RI\n1 0.5 0", {1}, {0.5, 0}},
        {"a UTF-8 mark", "a.s1p", "\xEF\xBB\xBF# Hz S RI\n1 0.5 0\n", {1}, {0.5, 0}},
        {"Latin-1 in a comment", "a.s1p", "! caf\xE9\n# Hz S RI\n1 0.5 0\n", {1}, {0.5, 0}},
        {"version 2 Upper matrix, values wrapped", "a.ts",
         "[Version] 2.1\n# Hz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Matrix Format] Upper\n"
         "[Begin Information]\n[Anything] here\n[End Information]\n[Network Data]\n1 0.5 0\n 0.1 0 0.2 0\n[End]\nignored\n",
         {1},
         {0.5, 0}},
        {"a name without the port count, a 1-port line", "measured.txt", "# Hz S RI\n1 0.5 0\n", {1}, {0.5, 0}},
        {"version 1 Y normalised to R", "a.s1p", "# Hz Y RI R 75\n1 1 0\n", {1}, {0, 0}},
        {"version 2 Y in siemens", "a.ts", "[Version] 2.0\n# Hz Y RI R 75\n[Number of Ports] 1\n1 0.02 0\n", {1}, {-0.2, 0}},  // 50 ohms on 75
        {"version 1 Z normalised, a short", "a.s1p", "# Hz Z RI R 75\n1 0 0\n", {1}, {-1, 0}},
        {"the option line before [Version]", "a.ts", "# Hz S RI\n[Version] 2.0\n[Number of Ports] 1\n1 0.5 0\n", {1}, {0.5, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Touchstone t = rf::readTouchstone(c.text, c.file);
        EXPECT_EQ(t.frequenciesHz, c.hz);
        expectNear(t.sAt(0, 0, 0), c.s11, 1e-16, "S11");
    }
}

TEST(TouchstoneReading, APortCountGivenForABufferWithoutAName)
{
    rf::TouchstoneReadOptions options;
    options.ports = 3;
    const Touchstone t = rf::readTouchstone("# Hz S RI\n1 1 0 2 0 3 0\n 4 0 5 0 6 0\n 7 0 8 0 9 0\n", "", options);
    ASSERT_EQ(t.ports, 3);
    EXPECT_EQ(t.sAt(0, 1, 2), Complex(6, 0));
    EXPECT_EQ(t.sAt(0, 2, 0), Complex(7, 0));
    EXPECT_EQ(t.impedanceAt(0, 0), Complex(INFINITY, 0));  // S11 = 1: an open
}

TEST(TouchstoneReading, UpperMatrixIsMirrored)
{
    const Touchstone t = rf::readTouchstone(
        "[Version] 2.0\n# Hz S RI\n[Number of Ports] 2\n[Two-Port Data Order] 12_21\n[Matrix Format] Upper\n"
        "[Network Data]\n1 0.5 0\n 0.1 0 0.2 0\n",
        "u.ts");
    EXPECT_EQ(t.sAt(0, 0, 1), Complex(0.1, 0));
    EXPECT_EQ(t.sAt(0, 1, 0), Complex(0.1, 0));
    EXPECT_EQ(t.sAt(0, 1, 1), Complex(0.2, 0));
    EXPECT_EQ(t.version, rf::TouchstoneVersion::V2_0);
}

TEST(TouchstoneReading, ProgressReachesTheEndAndFalseCancels)
{
    std::string text = "# Hz S RI\n";
    for (int k = 1; k <= 200000; ++k)
        text += std::to_string(k) + " 0.5 0.25\n";
    std::vector<std::size_t> reports;
    rf::TouchstoneReadOptions options;
    options.progress = [&](std::size_t done, std::size_t total) {
        EXPECT_EQ(total, text.size());
        reports.push_back(done);
        return true;
    };
    EXPECT_EQ(rf::readTouchstone(text, "p.s1p", options).frequencyCount(), 200000U);
    ASSERT_GE(reports.size(), 3U);
    EXPECT_TRUE(std::is_sorted(reports.begin(), reports.end()));
    EXPECT_EQ(reports.back(), text.size());

    int calls = 0;
    options.progress = [&](std::size_t, std::size_t) { return ++calls < 2; };
    EXPECT_THROW(rf::readTouchstone(text, "p.s1p", options), rf::TouchstoneCancelled);
    EXPECT_EQ(calls, 2);
}

TEST(TouchstoneReading, AFileThatCannotBeOpenedIsNotFound)
{
    try {
        rf::readTouchstoneFile("/nonexistent/x.s1p");
        FAIL();
    } catch (const runtime::RuntimeError& e) {
        EXPECT_EQ(e.kind(), runtime::ErrorKind::FileNotFound);
    }
}

// --- conversions ---------------------------------------------------------------------

TEST(NetworkParameters, ImpedanceAndAdmittanceOfOneNetworkGiveOneScatteringMatrix)
{
    // A tee of 10, 20 and 30 ohms on references 50 and 75 ohms.
    const Complex z[4] = {40, 30, 30, 50};
    const Complex det = z[0] * z[3] - z[1] * z[2];
    const Complex y[4] = {z[3] / det, -z[1] / det, -z[2] / det, z[0] / det};
    const double references[2] = {50, 75};
    Complex fromZ[4], fromY[4], scratch[8];
    ASSERT_TRUE(rf::scatteringFrom(rf::NetworkMatrix::Impedance, z, 2, references, fromZ, scratch));
    ASSERT_TRUE(rf::scatteringFrom(rf::NetworkMatrix::Admittance, y, 2, references, fromY, scratch));
    for (int k = 0; k < 4; ++k)
        expectNear(fromZ[k], fromY[k], 1e-15, "S");
    // S11 is the reflection of 10 + (30 ∥ (20 + 75)) on 50 ohms.
    expectNear(fromZ[0], rf::reflectionOf(50, 10.0 + 30.0 * 95.0 / 125.0), 1e-15, "S11");
    // A matched, lossless network of a single port is no network: Z = −R.
    const Complex minusR = -50;
    EXPECT_FALSE(rf::scatteringFrom(rf::NetworkMatrix::Impedance, &minusR, 1, references, fromZ, scratch));
}

TEST(NetworkParameters, AThreePortStarSeenFromEachPort)
{
    // Arms of 10, 20 and 30 ohms from each port to a centre grounded
    // through 40 ohms, on references of 50, 75 and 100 ohms: each port
    // sees its arm, then the centre's 40 ohms beside the other two arms
    // ended in their references.
    const double arm[3] = {10, 20, 30}, centre = 40, references[3] = {50, 75, 100};
    Complex z[9], s[9], scratch[18];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            z[i * 3 + j] = centre + (i == j ? arm[i] : 0.0);
    ASSERT_TRUE(rf::scatteringFrom(rf::NetworkMatrix::Impedance, z, 3, references, s, scratch));
    for (int i = 0; i < 3; ++i) {
        double conductance = 1 / centre;
        for (int j = 0; j < 3; ++j)
            if (j != i)
                conductance += 1 / (arm[j] + references[j]);
        expectNear(s[i * 3 + i], rf::reflectionOf(references[i], arm[i] + 1 / conductance), 1e-15, "S" + std::to_string(i + 1));
    }
    // Reciprocal: S21 = S12 on these real references.
    expectNear(s[1], s[3], 1e-15, "S12 = S21");
}

TEST(NetworkParameters, HybridAndInverseHybridOfAThroughLine)
{
    // A through line: v1 = v2, i1 = −i2, so h = [[0, 1], [−1, 0]] and g = h⁻¹ = [[0, −1], [1, 0]];
    // on equal references it passes everything: S = [[0, 1], [1, 0]].
    const Complex h[4] = {0, 1, -1, 0};
    const Complex g[4] = {0, -1, 1, 0};
    const double references[2] = {50, 50};
    Complex s[4], scratch[8];
    for (const auto& [kind, m] : {std::pair{rf::NetworkMatrix::Hybrid, h}, std::pair{rf::NetworkMatrix::InverseHybrid, g}}) {
        ASSERT_TRUE(rf::scatteringFrom(kind, m, 2, references, s, scratch));
        expectNear(s[0], 0, 1e-15, "S11");
        expectNear(s[1], 1, 1e-15, "S12");
        expectNear(s[2], 1, 1e-15, "S21");
        expectNear(s[3], 0, 1e-15, "S22");
    }
    // A series resistor of 50 ohms: h11 = 50, h12 = 1, h21 = −1, h22 = 0 gives S11 = 1/3, S21 = 2/3.
    const Complex series[4] = {50, 1, -1, 0};
    ASSERT_TRUE(rf::scatteringFrom(rf::NetworkMatrix::Hybrid, series, 2, references, s, scratch));
    expectNear(s[0], 1.0 / 3.0, 1e-15, "S11");
    expectNear(s[2], 2.0 / 3.0, 1e-15, "S21");
}

TEST(NetworkParameters, QuarterTurnsAreExact)
{
    EXPECT_EQ(rf::fromPolarDegrees(2, 180), Complex(-2, 0));
    EXPECT_EQ(rf::fromPolarDegrees(2, -180), Complex(-2, 0));
    EXPECT_EQ(rf::fromPolarDegrees(2, 90), Complex(0, 2));
    EXPECT_EQ(rf::fromPolarDegrees(2, 450), Complex(0, 2));
    EXPECT_EQ(rf::fromPolarDegrees(2, -270), Complex(0, 2));
    EXPECT_EQ(rf::fromPolarDegrees(2, 360), Complex(2, 0));
}

// --- the writer ------------------------------------------------------------------------

bool writable(const Touchstone& t, rf::TouchstoneVersion version)
{
    try {
        rf::writeTouchstone(t, {version, rf::NumberFormat::RI, "Hz", ""});
        return true;
    } catch (const runtime::RuntimeError&) {
        return false;
    }
}

double ulpDistance(double a, double b, double scale) { return std::abs(a - b) / (scale * 0x1p-52); }

TEST(TouchstoneWriter, EveryCaseReadsBackBitForBitInRealImaginary)
{
    for (const CaseShape& c : kShapes) {
        const Touchstone original = readCase(c.file);
        for (const auto version : {rf::TouchstoneVersion::V1_1, rf::TouchstoneVersion::V2_0}) {
            if (!writable(original, version)) {
                // Version 1 holds one reference for every port and single-ended
                // data only; version 2 real references only.
                EXPECT_TRUE(version == rf::TouchstoneVersion::V1_1 || original.reference.imag() != 0) << c.file;
                continue;
            }
            SCOPED_TRACE(std::string(c.file) + (version == rf::TouchstoneVersion::V1_1 ? " v1" : " v2"));
            const std::string text = rf::writeTouchstone(original, {version, rf::NumberFormat::RI, "Hz", "velmora test"});
            const Touchstone back = rf::readTouchstone(text, "back.s" + std::to_string(original.ports) + "p");
            EXPECT_EQ(back.ports, original.ports);
            EXPECT_EQ(back.frequenciesHz, original.frequenciesHz);
            EXPECT_EQ(back.s, original.s);
            EXPECT_EQ(back.references, original.references);
            EXPECT_EQ(back.mixedModeOrder.size(), original.mixedModeOrder.size());
            if (version == rf::TouchstoneVersion::V2_0) {
                EXPECT_EQ(back.givenReferences, original.givenReferences);
            }
            ASSERT_EQ(back.noise.size(), original.noise.size());
            for (std::size_t k = 0; k < back.noise.size(); ++k) {
                EXPECT_EQ(back.noise[k].frequencyHz, original.noise[k].frequencyHz);
                EXPECT_EQ(back.noise[k].minimumNoiseFigureDb, original.noise[k].minimumNoiseFigureDb);
                EXPECT_EQ(back.noise[k].optimumMagnitude, original.noise[k].optimumMagnitude);
                EXPECT_EQ(back.noise[k].optimumAngleDegrees, original.noise[k].optimumAngleDegrees);
                EXPECT_LE(ulpDistance(back.noise[k].noiseResistanceOhms, original.noise[k].noiseResistanceOhms,
                                      original.noise[k].noiseResistanceOhms),
                          2.0);
            }
        }
    }
}

TEST(TouchstoneWriter, EveryCaseReadsBackToTheLastDigitInMagnitudeAngleAndDecibels)
{
    for (const CaseShape& c : kShapes) {
        const Touchstone original = readCase(c.file);
        for (const auto format : {rf::NumberFormat::MA, rf::NumberFormat::DB}) {
            SCOPED_TRACE(std::string(c.file) + " " + std::string(rf::formatName(format)));
            const auto version = writable(original, rf::TouchstoneVersion::V2_0) ? rf::TouchstoneVersion::V2_0
                                                                                 : rf::TouchstoneVersion::V1_1;
            const std::string text = rf::writeTouchstone(original, {version, format, "Hz", ""});
            const Touchstone back = rf::readTouchstone(text, "back.s" + std::to_string(original.ports) + "p");
            EXPECT_EQ(back.frequenciesHz, original.frequenciesHz);
            ASSERT_EQ(back.s.size(), original.s.size());
            // The printed magnitude and angle are exact; what remains is the
            // rounding of the polar form, a few units in the last place of |S|.
            for (std::size_t k = 0; k < back.s.size(); ++k) {
                const double scale = std::max(std::abs(original.s[k]), 1e-300);
                EXPECT_LE(ulpDistance(back.s[k].real(), original.s[k].real(), scale), 8.0) << k;
                EXPECT_LE(ulpDistance(back.s[k].imag(), original.s[k].imag(), scale), 8.0) << k;
            }
        }
    }
}

TEST(TouchstoneWriter, VersionOneLayoutAndCommentLine)
{
    const Touchstone ex14 = readCase("ts/ex_14.s4p");
    const std::string text = rf::writeTouchstone(ex14, {rf::TouchstoneVersion::V1_1, rf::NumberFormat::RI, "GHz", "velmora 1.0"});
    EXPECT_EQ(text.rfind("! velmora 1.0, 20", 0), 0U) << text.substr(0, 40);
    EXPECT_NE(text.find("\n# GHz S RI R 50\n5 "), std::string::npos);
    const Touchstone back = rf::readTouchstone(text, "x.s4p");
    EXPECT_EQ(back.frequenciesHz, ex14.frequenciesHz);
    EXPECT_EQ(back.s, ex14.s);
}

TEST(TouchstoneWriter, RefusesWhatTheVersionCannotHold)
{
    const Touchstone ex4 = readCase("ts/ex_4.ts");  // 50, 75, 0.01, 0.01 ohms
    EXPECT_THROW(rf::writeTouchstone(ex4, {rf::TouchstoneVersion::V1_1, rf::NumberFormat::RI, "Hz", ""}), runtime::RuntimeError);
    EXPECT_THROW(rf::writeTouchstone(ex4, {rf::TouchstoneVersion::V2_0, rf::NumberFormat::RI, "THz", ""}), runtime::RuntimeError);
    const Touchstone complexReference = readCase("simple_touchstone.s2p");
    EXPECT_THROW(rf::writeTouchstone(complexReference, {rf::TouchstoneVersion::V2_0, rf::NumberFormat::RI, "Hz", ""}),
                 runtime::RuntimeError);
}

}  // namespace

// The matching window's rows and paths without the window: how parts and
// lengths are written, what each kind of solution reads, the verdicts, and
// the way each network takes the load to the centre.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "calculator/matching_display.h"
#include "calculator/matching_path.h"
#include "rf/impedance.h"
#include "separator.h"

namespace calculator {
namespace {

std::string column(const MatchingRow& row, MatchingColumn c)
{
    return row.columns[static_cast<std::size_t>(c)];
}

TEST(MatchingDisplay, PartsInTheirUnits)
{
    const test::ScopedSeparator comma(',');
    const double f = 500e6;
    struct Case { rf::ElementKind kind; double part; const char* text; };
    const Case ideal[] = {
        {rf::ElementKind::ShuntCapacitor, 0.9228e-12, "0,92 пФ"},
        {rf::ElementKind::SeriesCapacitor, 2.599e-12, "2,60 пФ"},
        {rf::ElementKind::SeriesInductor, 38.98e-9, "39,0 нГн"},
        {rf::ElementKind::ShuntInductor, 46.14e-9, "46,1 нГн"},
        {rf::ElementKind::ShuntInductor, 999.4e-9, "999 нГн"},
        {rf::ElementKind::SeriesInductor, 1.2e-6, "1,20 мкГн"},
        {rf::ElementKind::SeriesCapacitor, 1500e-12, "1,50 нФ"},
        {rf::ElementKind::ShuntCapacitor, 470e-12, "470 пФ"},
        {rf::ElementKind::ShuntCapacitor, 0.0456e-12, "0,046 пФ"},
        {rf::ElementKind::ShuntCapacitor, 2.2e-3, "2200000 нФ"},
    };
    for (const Case& c : ideal)
        EXPECT_EQ(partText(rf::elementOfPart(c.kind, c.part, f), f), c.text) << c.part;
    const Case standard[] = {
        {rf::ElementKind::ShuntCapacitor, 1e-12, "1,0 пФ"},
        {rf::ElementKind::ShuntCapacitor, 0.91e-12, "0,91 пФ"},
        {rf::ElementKind::SeriesInductor, 3.9e-9, "3,9 нГн"},
        {rf::ElementKind::SeriesInductor, 39e-9, "39 нГн"},
        {rf::ElementKind::ShuntInductor, 1000e-9, "1000 нГн"},
        {rf::ElementKind::ShuntInductor, 1.2e-6, "1,2 мкГн"},
        {rf::ElementKind::SeriesCapacitor, 1.5e-9, "1,5 нФ"},
        {rf::ElementKind::SeriesCapacitor, 470e-12, "470 пФ"},
        {rf::ElementKind::SeriesCapacitor, 6.8e-17, "0,000068 пФ"},
    };
    for (const Case& c : standard)
        EXPECT_EQ(standardPartText(rf::elementOfPart(c.kind, c.part, f), f), c.text) << c.part;
    const test::ScopedSeparator point('.');
    EXPECT_EQ(partText(rf::elementOfPart(rf::ElementKind::ShuntCapacitor, 0.9228e-12, f), f), "0.92 пФ");
    EXPECT_EQ(wavelengthsText(0.1104), "0.110");
    EXPECT_EQ(metresText(0.7263), "0.726");
    EXPECT_EQ(metresText(0.009081), "0.00908");
}

// The reference load of the L-networks: 200 − j100 on 100 Ω at 500 MHz,
// on a line of velocity factor 0,66 (λ = 0,396 м).
TEST(MatchingDisplay, RowsOfTheReferenceLoad)
{
    const test::ScopedSeparator comma(',');
    const MatchingView view = matchingView({100, {200, -100}, 500e6, 0.66});
    EXPECT_EQ(view.caption, "нагрузка 200 − j100 Ω, Z0 = 100 Ω, 500 МГц");
    ASSERT_EQ(view.rows.size(), 8u);
    const struct {
        const char* kind;
        const char* elements;
        const char* e12;
        const char* e24;
    } expected[] = {
        {"Г-звено", "паралл. C 0,92 пФ, посл. L 39,0 нГн", "C 1,0 пФ, L 39 нГн", "C 0,91 пФ, L 39 нГн"},
        {"Г-звено", "паралл. L 46,1 нГн, посл. C 2,60 пФ", "L 47 нГн, C 2,7 пФ", "L 47 нГн, C 2,7 пФ"},
        {"разомкнутый шлейф", "на 0,125 λ (0,0495 м), длина 0,375 λ (0,148 м)", "", ""},
        {"разомкнутый шлейф", "на 0,301 λ (0,119 м), длина 0,125 λ (0,0495 м)", "", ""},
        {"замкнутый шлейф", "на 0,125 λ (0,0495 м), длина 0,125 λ (0,0495 м)", "", ""},
        {"замкнутый шлейф", "на 0,301 λ (0,119 м), длина 0,375 λ (0,148 м)", "", ""},
        {"λ/4 в максимуме", "на 0,463 λ (0,183 м): 161,80 Ω, длина 0,250 λ (0,0989 м)", "", ""},
        {"λ/4 в минимуме", "на 0,213 λ (0,0843 м): 61,80 Ω, длина 0,250 λ (0,0989 м)", "", ""},
    };
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        const MatchingRow& row = view.rows[i];
        EXPECT_EQ(column(row, MatchingColumn::Kind), expected[i].kind) << i;
        EXPECT_EQ(column(row, MatchingColumn::Elements), expected[i].elements) << i;
        EXPECT_EQ(column(row, MatchingColumn::E12), expected[i].e12) << i;
        EXPECT_EQ(column(row, MatchingColumn::E24), expected[i].e24) << i;
    }
    // The VSWR the parts leave, as the main window writes a VSWR.
    EXPECT_EQ(column(view.rows[0], MatchingColumn::VswrE12), "1,063");
    EXPECT_EQ(column(view.rows[0], MatchingColumn::VswrE24), "1,01");
    EXPECT_EQ(column(view.rows[2], MatchingColumn::VswrE12), "");
}

TEST(MatchingDisplay, OneElementAndTheRealLoad)
{
    const test::ScopedSeparator comma(',');
    const MatchingView onCircle = matchingView({50, {25, 25}, 100e6, 1});
    EXPECT_EQ(column(onCircle.rows[0], MatchingColumn::Kind), "один элемент");
    EXPECT_EQ(column(onCircle.rows[0], MatchingColumn::Elements), "паралл. C 31,8 пФ");
    EXPECT_EQ(column(onCircle.rows[0], MatchingColumn::E12), "C 33 пФ");
    const MatchingView real = matchingView({50, {100, 0}, 100e6, 1});
    EXPECT_EQ(column(real.rows.back(), MatchingColumn::Kind), "λ/4 у нагрузки");
    EXPECT_EQ(column(real.rows.back(), MatchingColumn::Elements), "70,71 Ω, длина 0,250 λ (0,749 м)");
}

TEST(MatchingDisplay, MatchedAndUnmatchableLoadsHaveOnlyACaption)
{
    const test::ScopedSeparator comma(',');
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        rf::Complex load;
        const char* caption;
    } cases[] = {
        {{50.000001, 0}, "нагрузка 50 + j0 Ω, Z0 = 50 Ω, 144,5 МГц: согласовано"},
        {{0, -35}, "нагрузка 0 − j35 Ω, Z0 = 50 Ω, 144,5 МГц: согласование невозможно (R = 0, |Γ| = 1): "
                   "нагрузка не принимает мощность"},
        {{inf, 0}, "нагрузка ∞ Ω, Z0 = 50 Ω, 144,5 МГц: согласование невозможно (холостой ход, |Γ| = 1): "
                   "нагрузка не принимает мощность"},
    };
    for (const auto& c : cases) {
        const MatchingView view = matchingView({50, c.load, 144.5e6, 0.66});
        EXPECT_EQ(view.caption, c.caption);
        EXPECT_TRUE(view.rows.empty());
    }
}

// No text of any row of loads as far as the fields reach, at the frequencies
// the line window takes, reads like a failed number.
TEST(MatchingDisplay, NoRowShowsAFailedNumber)
{
    const test::ScopedSeparator comma(',');
    for (const double r : {0.001, 0.1, 1.0, 49.999, 50.0, 1000.0, 99999.0})
        for (const double x : {-99999.0, -50.0, -0.001, 0.0, 0.001, 25.0, 999999.0})
            for (const double f : {1e3, 100e6, 1e12}) {
                for (const MatchingRow& row : matchingView({50, {r, x}, f, 0.66}).rows)
                    for (const std::string& text : row.columns)
                        for (const char* bad : {"nan", "NaN", "inf", "Infinity", "E+", "E-"})
                            EXPECT_EQ(text.find(bad), std::string::npos) << r << " " << x << " " << f << ": " << text;
            }
}

rf::Complex afterStep(rf::Complex z, const PathStep& step, double z0)
{
    switch (step.kind) {
    case PathKind::SeriesReactance:
        return z + rf::Complex(0, step.amount);
    case PathKind::ShuntSusceptance:
        return 1.0 / (1.0 / z + rf::Complex(0, step.amount));
    case PathKind::Line: {
        const rf::Complex jt(0, std::tan(2 * 3.141592653589793 * step.amount));
        return z0 * (z + z0 * jt) / (z0 + z * jt);
    }
    }
    return z;
}

// Each step starts where the one before ends; the last ends at the centre,
// or at the place where a quarter-wave section of another impedance goes in.
TEST(MatchingPath, EveryNetworkReachesTheCentre)
{
    for (const rf::Complex load : {rf::Complex(200, -100), rf::Complex(25, 25), rf::Complex(10, 80), rf::Complex(300, 0)}) {
        const rf::MatchResult result = rf::matchLoad(100, load, 500e6);
        for (const rf::MatchSolution& solution : result.solutions) {
            const MatchingPath path = matchingPath(solution, load);
            rf::Complex z = load;
            for (const PathStep& step : path.steps) {
                EXPECT_LT(std::abs(step.start - z), 1e-9 * std::abs(z)) << load;
                z = afterStep(z, step, 100);
            }
            const bool transformer = solution.kind == rf::MatchKind::QuarterWaveAtLoad ||
                                     solution.kind == rf::MatchKind::QuarterWaveAtMaximum ||
                                     solution.kind == rf::MatchKind::QuarterWaveAtMinimum;
            ASSERT_EQ(path.transformer.has_value(), transformer) << load;
            if (transformer) {
                EXPECT_LT(std::abs(path.transformer->at - z), 1e-9 * std::abs(z)) << load;
                EXPECT_LT(std::abs(z.imag()), 1e-9 * std::abs(z)) << "the section goes in where the line is real";
                EXPECT_EQ(path.transformer->impedance, solution.network.parts().back().impedance);
                // The section's locus: from where it goes in to the centre,
                // on the half circle over that diameter.
                const auto& locus = path.transformer->locus;
                ASSERT_GE(locus.size(), 33u);
                EXPECT_LT(std::abs(locus.front() - z), 1e-9 * std::abs(z));
                EXPECT_LT(std::abs(locus.back() - 100.0), 1e-9 * 100);
                const rf::Complex start = rf::reflectionOf(100, z);
                for (const rf::Complex point : locus)
                    EXPECT_NEAR(std::abs(rf::reflectionOf(100, point) - start / 2.0), std::abs(start) / 2, 1e-12);
            } else {
                EXPECT_LT(std::abs(z - 100.0), 1e-9 * 100) << load << " kind " << static_cast<int>(solution.kind);
            }
        }
    }
}

} // namespace
} // namespace calculator

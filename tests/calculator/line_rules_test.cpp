// The line window's rules without the window: what its readers accept, how
// its results are written, and how the line follows the parameter set.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "calculator/cable_display.h"
#include "calculator/line_display.h"
#include "calculator/line_entry.h"
#include "calculator/line_state.h"
#include "runtime/error.h"
#include "separator.h"

namespace calculator {
namespace {

TEST(LineEntry, RangesKeepTheirOpenAndClosedEnds)
{
    const test::ScopedSeparator comma(',');
    const struct {
        LineField field;
        const char* text;
        Verdict verdict;
    } cases[] = {
        {LineField::Text1, "0", Verdict::OutOfRange},      {LineField::Text1, "0,001", Verdict::Accepted},
        {LineField::Text1, "1000000", Verdict::Accepted},  {LineField::Text1, "1000001", Verdict::OutOfRange},
        {LineField::Text2, "0", Verdict::Accepted},        {LineField::Text2, "-1", Verdict::OutOfRange},
        {LineField::Text2, "100000", Verdict::Accepted},   {LineField::Text2, "100000,1", Verdict::OutOfRange},
        {LineField::Text3, "0", Verdict::OutOfRange},      {LineField::Text3, "1", Verdict::Accepted},
        {LineField::Text3, "1,01", Verdict::OutOfRange},   {LineField::Text4, "0", Verdict::Accepted},
        {LineField::Text4, "1000", Verdict::Accepted},     {LineField::Text4, "1000,5", Verdict::OutOfRange},
        {LineField::Text4, "", Verdict::NotANumber},       {LineField::Text1, "1.5", Verdict::NotANumber},
        {LineField::Text1, "inf", Verdict::NotANumber},    {LineField::Text3, ",", Verdict::NotANumber},
    };
    for (const auto& c : cases)
        EXPECT_EQ(judgeEntry(lineReaderRule(c.field), c.text).verdict, c.verdict)
            << static_cast<int>(c.field) << " \"" << c.text << "\"";
}

TEST(LineEntry, EveryFieldIsReadAndThoseThatPassAreStored)
{
    const test::ScopedSeparator comma(',');
    const std::vector<std::string> texts{"145", "abc", "0,8", "-2"};
    std::vector<std::string> messages;
    LineInputs inputs;
    const bool all = readLineInputs(inputs, {[&](LineField f) { return texts[static_cast<std::size_t>(f) - 1]; },
                                             [&](const std::string& prompt) { messages.push_back(prompt); }});
    EXPECT_FALSE(all);
    EXPECT_EQ(messages, (std::vector<std::string>{"НЕКОРРЕКТНЫЙ ВВОД\r\nдлины линии",
                                                  "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nзатухания"}));
    EXPECT_EQ(inputs, (LineInputs{145, 1, 0.8, 0}));
}

TEST(LineDisplay, DecimalsInfinityAndNoStandingWaveUnderEitherSeparator)
{
    LineResult r{};
    r.returnLossDb = 9.5424;
    r.mismatchLossDb = kUnbounded;
    r.reflectedPowerPercent = 11.1111;
    r.lengthDegrees = 90.06;
    r.wavelengthM = 2.99792458;
    r.inputImpedance = std::complex<double>(25.0004, -123456);
    r.inputReflection = {0.33333, 0};
    r.inputVswr = 1234.5;
    r.firstMaximumM = 0.22093;
    const struct {
        LineOutput output;
        const char* text;  // under the Russian comma
    } cases[] = {
        {LineOutput::ReturnLoss, "9,54"},     {LineOutput::MismatchLoss, "∞"},
        {LineOutput::ReflectedPower, "11,1"}, {LineOutput::LengthDegrees, "90,1"},
        {LineOutput::Wavelength, "2,998"},    {LineOutput::InputResistance, "25"},
        {LineOutput::InputReactance, "-99999"}, {LineOutput::InputReflection, "0,333"},
        {LineOutput::InputVswr, "1234"},      {LineOutput::FirstMaximum, "0,221"},
        {LineOutput::FirstMinimum, "нет"},
    };
    for (const char separator : {',', '.'}) {
        const test::ScopedSeparator scoped(separator);
        for (const auto& c : cases)
            EXPECT_EQ(lineOutputText(r, c.output), test::withSeparator(c.text, separator))
                << static_cast<int>(c.output) << " under '" << separator << "'";
    }

    r.inputImpedance.reset();
    r.inputVswr = kUnbounded;
    EXPECT_EQ(lineOutputText(r, LineOutput::InputResistance), "∞");
    EXPECT_EQ(lineOutputText(r, LineOutput::InputReactance), "∞");
    EXPECT_EQ(lineOutputText(r, LineOutput::InputVswr), "∞");
}

TEST(LineState, FollowsTheParameterSetAndKeepsTheLastResultOnAFault)
{
    ParameterSet p;
    LineState line;
    // Before the first chain ro is 0: the list's choice stands in.
    recomputeLine(line, p, 75);
    EXPECT_EQ(line.z0, 75);
    ASSERT_TRUE(line.result);
    EXPECT_EQ(line.result->inputImpedance->real(), 75);

    // R typed equal to Z0 leaves |G| = 1e-6 / 100.000001 behind: a match.
    p.ro = 50;
    p.ku = 1e-6 / 100.000001;
    recomputeLine(line, p, 75);
    EXPECT_EQ(line.z0, 50);
    EXPECT_EQ(line.result->returnLossDb, kUnbounded);
    // X = 0,0001 ohm on 300 ohm is a real, if tiny, reflection.
    p.ku = 1e-4 / 600;
    recomputeLine(line, p, 75);
    EXPECT_NEAR(line.result->returnLossDb, 135.6, 0.1);

    const LineResult before = *line.result;
    p.ku = 1.5;
    EXPECT_THROW(recomputeLine(line, p, 75), runtime::RuntimeError);
    EXPECT_EQ(line.result->returnLossDb, before.returnLossDb);
    EXPECT_EQ(line.load.magnitude, 1e-4 / 600);
}

rf::Cable testCable()
{
    rf::Cable c;
    c.name = "Тестовый";
    c.impedanceOhm = 50;
    c.velocityFactor = 0.8;
    c.k1 = 0.5;
    c.k2 = 0.001;
    c.minMHz = 10;
    c.maxMHz = 1000;
    c.source = "рука";
    return c;
}

// With a cable the line takes its velocity factor and its loss at the
// frequency at every recalculation; the inputs keep them for the user's own
// line that may follow.
TEST(LineState, ACableSetsVelocityAndLossAtEachFrequency)
{
    LineState line;
    line.cable = testCable();
    ParameterSet p{};
    for (const double mhz : {1.0, 100.0, 2500.0}) {
        line.inputs.frequencyMHz = mhz;
        recomputeLine(line, p, 50);
        const double loss = 0.5 * std::sqrt(mhz) + 0.001 * mhz;
        EXPECT_EQ(line.inputs.velocityFactor, 0.8);
        EXPECT_DOUBLE_EQ(line.inputs.attenuationDbPer100m, loss);
        ASSERT_TRUE(line.result);
        EXPECT_DOUBLE_EQ(line.result->matchedLossDb, loss * line.inputs.lengthM / 100);
        EXPECT_DOUBLE_EQ(line.result->wavelengthM, 0.8 * kSpeedOfLight / (mhz * 1e6));
    }
    EXPECT_DOUBLE_EQ(lineLossAt(line, 400), 0.5 * 20 + 0.001 * 400) << "at any frequency, the model";
    line.cable.reset();
    line.inputs.attenuationDbPer100m = 7;
    recomputeLine(line, p, 50);
    EXPECT_EQ(line.inputs.attenuationDbPer100m, 7);
    EXPECT_EQ(lineLossAt(line, 400), 7) << "one's own line: the typed loss everywhere";
}

TEST(LineState, ImpedanceDiffersBeyondOnePerCent)
{
    const rf::Cable c = testCable();
    EXPECT_FALSE(impedanceDiffers(c, 50));
    EXPECT_FALSE(impedanceDiffers(c, 50.5));
    EXPECT_FALSE(impedanceDiffers(c, 49.6));
    EXPECT_TRUE(impedanceDiffers(c, 50.6));
    EXPECT_TRUE(impedanceDiffers(c, 75));
}

TEST(LineEntry, WithACableOnlyFrequencyAndLengthAreRead)
{
    const test::ScopedSeparator comma(',');
    LineInputs inputs;
    std::vector<std::string> messages;
    const LineFieldAccess fields{
        [](LineField f) { return f == LineField::Text1 ? std::string("145") : f == LineField::Text2 ? "2" : "⚠ 9,5"; },
        [&](const std::string& m) { messages.push_back(m); },
    };
    EXPECT_TRUE(readLineInputs(inputs, fields, true));
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(inputs.frequencyMHz, 145);
    EXPECT_EQ(inputs.lengthM, 2);
    EXPECT_FALSE(readLineInputs(inputs, fields, false));
    EXPECT_EQ(messages.size(), 2u);
}

TEST(CableDisplay, LossIsMarkedOutsideTheBand)
{
    const test::ScopedSeparator comma(',');
    const rf::Cable c = testCable();
    const struct {
        double mhz;
        const char* text;
    } cases[] = {{100, "5,1"}, {10, "1,59"}, {1000, "16,81"}, {1, "⚠ 0,5"}, {4000, "⚠ 35,62"}};
    for (const auto& row : cases) {
        LineInputs inputs;
        inputs.frequencyMHz = row.mhz;
        EXPECT_EQ(cableLossText(c, inputs), row.text) << row.mhz;
        const bool estimate = cableLossNote(c, row.mhz).find("оценка") != std::string::npos;
        EXPECT_EQ(estimate, !c.covers(row.mhz)) << row.mhz;
    }
    EXPECT_EQ(impedanceMark(c), "50 Ω ≠ Z0");
    EXPECT_NE(impedanceNote(c, 75).find("Z0 = 75 Ом"), std::string::npos);
    EXPECT_NE(cableNote(c).find("Источник: рука"), std::string::npos);
}

TEST(LineDisplay, AResultTooWideForItsFieldIsShownNormalised)
{
    const test::ScopedSeparator comma(',');
    const auto atMost = [](std::size_t n) { return [n](const std::string& t) { return t.size() <= n; }; };
    const struct {
        const char* text;
        std::size_t room;
        const char* shown;
    } cases[] = {
        {"181,9", 8, "181,9"},
        {"18194405,2", 8, "1,819E+7"},
        {"18194405,2", 12, "18194405,2"},
        {"18194405,2", 9, "1,8194E+7"},
        {"-0,00001234", 8, "-1,23E-5"},
        {"120000000000000", 6, "1E+14"},
        {"120000000000000", 3, "1E+14"},  // nothing fits: the shortest form
        {"∞", 0, "∞"},
        {"нет", 1, "нет"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fittedText(c.text, atMost(c.room)), c.shown) << c.text << " in " << c.room;
}

} // namespace
} // namespace calculator

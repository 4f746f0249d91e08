// The line window's rules without the window: what its readers accept, how
// its results are written, and how the line follows the parameter set.
#include <gtest/gtest.h>

#include <string>
#include <vector>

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

} // namespace
} // namespace calculator

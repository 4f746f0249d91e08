#include "calculator/conversions.h"

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_forma.h"
#include "runtime/error.h"
#include "separator.h"

namespace calculator {
namespace {

using test::FakeForma;
using test::fieldName;
using test::kUntouched;
using Texts = std::map<Field, std::string>;

// The main window under the Russian locale right after its load handler.
class ChainTest : public ::testing::Test {
protected:
    ChainTest() { p.pi1 = kProgramPi; }

    void put(const Texts& inputs)
    {
        for (const auto& [field, text] : inputs)
            window.texts[field] = text;
    }

    test::ScopedSeparator comma{','};
    ParameterSet p;
    FakeForma window;
    Conversions conversions{p, window};
};

struct ChainCase {
    const char* name;
    Chain chain;
    std::int32_t impedance;
    Texts inputs;
    Texts written;
};

TEST_F(ChainTest, EveryChainWritesItsFieldsAsShown)
{
    using enum Field;
    const ChainCase cases[] = {
        {"fromrx R 100", Chain::fromrx, 50, {{Text1, "100"}, {Text2, "0"}},
         {{Text7, "0"}, {Text5, "0,333"}, {Text6, "0,111"}, {Text4, "0,5"}, {Text3, "2"}}},
        {"fromrx R below Z0", Chain::fromrx, 50, {{Text1, "25"}, {Text2, "0"}},
         {{Text7, "180"}, {Text5, "0,333"}, {Text6, "0,111"}, {Text4, "0,5"}, {Text3, "2"}}},
        {"fromrx R equal to Z0", Chain::fromrx, 50, {{Text1, "50"}, {Text2, "50"}},
         {{Text7, "63"}, {Text5, "0,447"}, {Text6, "0,2"}, {Text4, "0,382"}, {Text3, "2,618"}}},
        {"fromrx matched", Chain::fromrx, 50, {{Text1, "50"}, {Text2, "0"}},
         {{Text7, "0"}, {Text5, "0"}, {Text6, "0"}, {Text4, "1"}, {Text3, "1"}}},
        {"fromrx short circuit", Chain::fromrx, 75, {{Text1, "0"}, {Text2, "0"}},
         {{Text7, "180"}, {Text5, "1"}, {Text6, "1"}, {Text4, "0"}, {Text3, "9999"}}},
        {"fromrx phase folded", Chain::fromrx, 50, {{Text1, "10"}, {Text2, "-20"}},
         {{Text7, "-135"}, {Text5, "0,707"}, {Text6, "0,5"}, {Text4, "0,172"}, {Text3, "5,828"}}},
        {"fromku open circuit", Chain::fromku, 50, {{Text5, "1"}, {Text7, "0"}},
         {{Text6, "1"}, {Text1, "99999"}, {Text2, "0"}, {Text4, "0"}, {Text3, "9999"}}},
        {"fromks VSWR 2", Chain::fromks, 50, {{Text3, "2"}, {Text7, "0"}},
         {{Text4, "0,5"}, {Text5, "0,333"}, {Text6, "0,111"}, {Text1, "100"}, {Text2, "0"}}},
        {"fromks Z0 75 phase 30", Chain::fromks, 75, {{Text3, "3"}, {Text7, "30"}},
         {{Text4, "0,333"}, {Text5, "0,5"}, {Text6, "0,25"}, {Text1, "146,5"}, {Text2, "97,66"}}},
        {"fromkb ratio 0", Chain::fromkb, 50, {{Text4, "0"}, {Text7, "0"}},
         {{Text3, "9999"}, {Text5, "1"}, {Text6, "1"}, {Text1, "99999"}, {Text2, "0"}}},
        {"fromkp 0,25", Chain::fromkp, 50, {{Text6, "0,25"}, {Text7, "0"}},
         {{Text5, "0,5"}, {Text1, "150"}, {Text2, "0"}, {Text4, "0,333"}, {Text3, "3"}}},
        // The load at +-90 degrees comes from the real and imaginary parts of
        // Z, not from tan(phi) of about 1e14.
        {"fromku phase 90", Chain::fromku, 50, {{Text5, "0,5"}, {Text7, "90"}},
         {{Text6, "0,25"}, {Text1, "30"}, {Text2, "40"}, {Text4, "0,333"}, {Text3, "3"}}},
        {"fromku phase -90", Chain::fromku, 50, {{Text5, "0,5"}, {Text7, "-90"}},
         {{Text6, "0,25"}, {Text1, "30"}, {Text2, "-40"}, {Text4, "0,333"}, {Text3, "3"}}},
        {"fromku reactive load", Chain::fromku, 50, {{Text5, "1"}, {Text7, "90"}},
         {{Text6, "1"}, {Text1, "0"}, {Text2, "50"}, {Text4, "0"}, {Text3, "9999"}}},
        {"fromkp reactive load", Chain::fromkp, 100, {{Text6, "1"}, {Text7, "-90"}},
         {{Text5, "1"}, {Text1, "0"}, {Text2, "-100"}, {Text4, "0"}, {Text3, "9999"}}},
    };
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeForma fake;
        fake.impedance = c.impedance;
        for (const auto& [field, text] : c.inputs)
            fake.texts[field] = text;
        ParameterSet params;
        params.pi1 = kProgramPi;
        Conversions(params, fake).run(c.chain);

        EXPECT_EQ(fake.messages, std::vector<std::string>{});
        EXPECT_EQ(fake.grCalls, 1);
        EXPECT_EQ(fake.grKu, params.ku) << "the plot is handed the chain's reflection";
        EXPECT_EQ(fake.grPhi, params.phi);
        for (const auto& [field, text] : fake.texts) {
            std::string expected = kUntouched;
            if (c.written.contains(field))
                expected = c.written.at(field);
            else if (c.inputs.contains(field))
                expected = c.inputs.at(field);
            EXPECT_EQ(text, expected) << fieldName(field);
        }
    }
}

struct ShownCase {
    Chain chain;
    std::int32_t impedance;
    Texts inputs;
    Field field;
    const char* shown;
};

// Results whose last digit is decided by how the scaled double lies, and a
// load whose written formula lands on an exact half.
TEST_F(ChainTest, ResultsRoundAsTheScaledDoubleLies)
{
    using enum Field;
    const ShownCase cases[] = {
        // 0.45^2 * 1000 is exactly 202.5 in doubles.
        {Chain::fromku, 50, {{Text7, "0"}, {Text5, "0,45"}}, Text6, "0,202"},
        // 1/2000 * 1000 is exactly 0.5.
        {Chain::fromks, 50, {{Text3, "2000"}, {Text7, "0"}}, Text4, "0"},
        {Chain::fromks, 50, {{Text3, "400"}, {Text7, "0"}}, Text4, "0,002"},
        {Chain::fromks, 50, {{Text3, "80"}, {Text7, "0"}}, Text4, "0,012"},
        {Chain::fromrx, 100, {{Text2, "0"}, {Text1, "8000"}}, Text4, "0,012"},
        {Chain::fromrx, 300, {{Text2, "0"}, {Text1, "15700"}}, Text5, "0,962"},
        {Chain::fromrx, 100, {{Text2, "0"}, {Text1, "10135"}}, Text3, "101,4"},
        {Chain::fromrx, 100, {{Text2, "0"}, {Text1, "13005"}}, Text3, "130"},
        {Chain::fromrx, 100, {{Text2, "0"}, {Text1, "25255"}}, Text3, "252,6"},
        {Chain::fromrx, 300, {{Text2, "0"}, {Text1, "95115"}}, Text3, "317"},
        // |Z| is 393.75 through the written formula; the exact split of Z
        // would give 393.7499999... and show 393,7.
        {Chain::fromku, 75, {{Text5, "0,68"}, {Text7, "0"}}, Text1, "393,8"},
    };
    for (const ShownCase& c : cases) {
        FakeForma fake;
        fake.impedance = c.impedance;
        for (const auto& [field, text] : c.inputs)
            fake.texts[field] = text;
        ParameterSet params;
        params.pi1 = kProgramPi;
        Conversions(params, fake).run(c.chain);
        EXPECT_EQ(fake.texts[c.field], c.shown)
            << fieldName(c.inputs.rbegin()->first) << " " << c.inputs.rbegin()->second << " at "
            << c.impedance << " ohm";
    }
}

TEST_F(ChainTest, FromrxRefreshesThePlotBeforeWritingAnyResult)
{
    put({{Field::Text1, "100"}, {Field::Text2, "0"}});
    conversions.fromrx();
    EXPECT_EQ(window.log, (std::vector<std::string>{"readro", "read Text1", "read Text2", "gr",
                                                    "Text7=0", "Text5=0,333", "Text6=0,111",
                                                    "Text4=0,5", "Text3=2"}));
    EXPECT_EQ(p.ro, 50);
    EXPECT_EQ(p.kp, 0) << "fromrx shows ku squared without storing kp";
}

TEST_F(ChainTest, CalcrxReadsTheListAgainThenRefreshesThePlot)
{
    put({{Field::Text5, "0,5"}, {Field::Text7, "30"}});
    window.impedance = 75;
    conversions.fromku();
    EXPECT_EQ(window.log,
              (std::vector<std::string>{"read Text5", "read Text7", "Text6=0,25", "readro", "gr",
                                        "Text1=146,5", "Text2=97,66", "Text4=0,333", "Text3=3"}));
    EXPECT_EQ(p.ro, 75);
}

TEST_F(ChainTest, EqualImpedanceNudgeStaysInRnButNotInTheField)
{
    put({{Field::Text1, "50"}, {Field::Text2, "50"}});
    conversions.fromrx();
    EXPECT_EQ(p.rn, 50 + 1e-6);
    EXPECT_EQ(window.texts[Field::Text1], "50");
    EXPECT_NEAR(p.phi, std::atan(2.0), 1e-7);
}

TEST_F(ChainTest, ReflectionPhaseInRadiansFromDegrees)
{
    put({{Field::Text5, "0"}, {Field::Text7, "90"}});
    conversions.fromku();
    EXPECT_EQ(p.phi, kProgramPi * 90 / 180);
}

TEST_F(ChainTest, OpenOrReactiveLoadNeverGivesANegativeOrUndefinedResistance)
{
    // At |G| = 1 the load is purely reactive: R is 0 wherever the phase is
    // not 0, and the shown resistance must be a number, never below zero.
    for (int degrees = -180; degrees <= 360; ++degrees) {
        for (const char* magnitude : {"1", "0,999", "0,5"}) {
            FakeForma fake;
            fake.texts[Field::Text5] = magnitude;
            fake.texts[Field::Text7] = std::to_string(degrees);
            ParameterSet params;
            params.pi1 = kProgramPi;
            Conversions(params, fake).fromku();
            ASSERT_TRUE(std::isfinite(params.rn) && params.rn >= 0)
                << magnitude << " at " << degrees << " degrees: rn " << params.rn;
            ASSERT_TRUE(std::isfinite(params.xn)) << magnitude << " at " << degrees << " degrees";
            ASSERT_NE(fake.texts[Field::Text1].front(), '-') << magnitude << " at " << degrees;
        }
    }
}

struct FailureCase {
    Field badField;
    const char* badText;
    const char* message;
    Chain chain;
    Texts otherInputs;  // the chain's other field, valid
    double ParameterSet::*stored;  // what that field's reader stores, or null
    double storedValue;
};

TEST_F(ChainTest, ReaderFailureShowsItsMessageAndKeepsTheVariable)
{
    using enum Field;
    const double ninety = kProgramPi * 90 / 180;
    const FailureCase cases[] = {
        {Text1, "", "НЕКОРРЕКТНЫЙ ВВОД\r\nактивной составляющей", Chain::fromrx, {{Text2, "7"}},
         &ParameterSet::xn, 7},
        {Text1, "-1", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nактивной составляющей", Chain::fromrx, {{Text2, "7"}},
         &ParameterSet::xn, 7},
        {Text2, "-", "НЕКОРРЕКТНЫЙ ВВОД\r\nреактивной составляющей", Chain::fromrx, {{Text1, "10"}},
         &ParameterSet::rn, 10},
        {Text3, "", "НЕКОРРЕКТНЫЙ ВВОД\r\nКСВ", Chain::fromks, {}, nullptr, 0},
        {Text3, "0,99", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nКСВ", Chain::fromks, {}, nullptr, 0},
        {Text4, ",", "НЕКОРРЕКТНЫЙ ВВОД\r\nКБВ", Chain::fromkb, {}, nullptr, 0},
        {Text4, "1,001", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nКБВ", Chain::fromkb, {}, nullptr, 0},
        {Text4, "-0,5", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nКБВ", Chain::fromkb, {}, nullptr, 0},
        {Text5, "+", "НЕКОРРЕКТНЫЙ ВВОД\r\nкоэф. отраж. по напряжению", Chain::fromku,
         {{Text7, "90"}}, &ParameterSet::phi, ninety},
        {Text5, "1,001", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nкоэф. отраж. по напряжению", Chain::fromku,
         {{Text7, "90"}}, &ParameterSet::phi, ninety},
        {Text6, "0.5", "НЕКОРРЕКТНЫЙ ВВОД\r\nкоэф. отраж. по мощности", Chain::fromkp,
         {{Text7, "90"}}, &ParameterSet::phi, ninety},
        {Text6, "1,001", "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nкоэф. отраж. по мощности", Chain::fromkp,
         {{Text7, "90"}}, &ParameterSet::phi, ninety},
        {Text7, "-", "НЕКОРРЕКТНЫЙ ВВОД\r\nфазы коэф. отраж.", Chain::fromku, {{Text5, "0,5"}},
         &ParameterSet::ku, 0.5},
        {Text7, "-", "НЕКОРРЕКТНЫЙ ВВОД\r\nфазы коэф. отраж.", Chain::fromkp, {{Text6, "0,25"}},
         &ParameterSet::kp, 0.25},
    };
    constexpr double kBefore = 0.123;
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(fieldName(c.badField) + " holding \"" + c.badText + "\"");
        FakeForma fake;
        fake.texts[c.badField] = c.badText;
        for (const auto& [field, text] : c.otherInputs)
            fake.texts[field] = text;
        const Texts before = fake.texts;
        ParameterSet params{kBefore, kBefore, kBefore, kBefore, kBefore,
                            kBefore, kBefore, kBefore, kProgramPi};
        Conversions(params, fake).run(c.chain);

        EXPECT_EQ(fake.messages, std::vector<std::string>{c.message});
        EXPECT_EQ(params.*readerRule(c.badField).variable, kBefore);
        if (c.stored) {
            EXPECT_EQ(params.*c.stored, c.storedValue) << "the other reader still ran";
        }
        EXPECT_EQ(fake.texts, before) << "no field is written";
        EXPECT_EQ(fake.grCalls, 0);
    }
}

TEST_F(ChainTest, BothReadersReportInTheirOrder)
{
    put({{Field::Text1, "-1"}, {Field::Text2, ""}});
    conversions.fromrx();
    EXPECT_EQ(window.messages, (std::vector<std::string>{"НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nактивной составляющей",
                                                         "НЕКОРРЕКТНЫЙ ВВОД\r\nреактивной составляющей"}));
}

TEST_F(ChainTest, BadPhaseInsideCalckuKeepsTheLoadAndThePlot)
{
    struct Case {
        Chain chain;
        Texts inputs;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {Chain::fromks, {{Field::Text3, "2"}, {Field::Text7, "x"}},
         {"read Text3", "Text4=0,5", "Text5=0,333", "Text6=0,111", "read Text7", "message"}},
        {Chain::fromkb, {{Field::Text4, "0,5"}, {Field::Text7, ""}},
         {"read Text4", "Text3=2", "Text5=0,333", "Text6=0,111", "read Text7", "message"}},
    };
    for (const Case& c : cases) {
        FakeForma fake;
        for (const auto& [field, text] : c.inputs)
            fake.texts[field] = text;
        ParameterSet params;
        params.pi1 = kProgramPi;
        Conversions(params, fake).run(c.chain);
        EXPECT_EQ(fake.log, c.log);
        EXPECT_EQ(fake.messages, std::vector<std::string>{"НЕКОРРЕКТНЫЙ ВВОД\r\nфазы коэф. отраж."});
        EXPECT_EQ(fake.texts[Field::Text1], kUntouched);
        EXPECT_EQ(fake.texts[Field::Text2], kUntouched);
        EXPECT_EQ(fake.grCalls, 0);
    }
}

TEST_F(ChainTest, FieldsFollowAFullStopLocale)
{
    const test::ScopedSeparator fullStop('.');
    put({{Field::Text3, "3"}, {Field::Text7, "30"}});
    window.impedance = 75;
    conversions.fromks();
    EXPECT_EQ(window.texts[Field::Text1], "146.5");
    EXPECT_EQ(window.texts[Field::Text2], "97.66");
    EXPECT_EQ(window.texts[Field::Text4], "0.333");
}

TEST_F(ChainTest, ValuesBeyondTheDoubleRangeEndTheChainWithAnError)
{
    // Pasted text bypasses the key filter; an exponent reaches the readers.
    put({{Field::Text1, "1e200"}, {Field::Text2, "0"}});
    try {
        conversions.fromrx();
        ADD_FAILURE() << "expected an overflow";
    } catch (const runtime::RuntimeError& error) {
        EXPECT_EQ(error.kind(), runtime::ErrorKind::Overflow);
    }
    EXPECT_EQ(window.texts[Field::Text5], kUntouched);
}

} // namespace
} // namespace calculator

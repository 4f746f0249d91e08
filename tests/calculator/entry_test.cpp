#include "calculator/entry.h"

#include <gtest/gtest.h>

#include "separator.h"

namespace calculator {
namespace {

using test::ScopedSeparator;

struct KeyCase {
    int typed;
    int underComma;
    int underFullStop;
};

TEST(Keyfilter, KeepsNumberCharactersAndDiscardsTheRest)
{
    const KeyCase cases[] = {
        {',', ',', '.'}, {'.', ',', '.'}, {'0', '0', '0'}, {'5', '5', '5'},  {'9', '9', '9'},
        {'+', '+', '+'}, {'-', '-', '-'}, {8, 8, 8},       {13, 13, 13},     {'a', 0, 0},
        {'e', 0, 0},     {'E', 0, 0},     {' ', 0, 0},     {'/', 0, 0},      {':', 0, 0},
        {9, 0, 0},       {10, 0, 0},      {27, 0, 0},      {0, 0, 0},        {127, 0, 0},
        {1072, 0, 0},    {-1, 0, 0},
    };
    for (const char separator : {',', '.'}) {
        const ScopedSeparator scoped(separator);
        for (const KeyCase& c : cases) {
            const int expected = separator == ',' ? c.underComma : c.underFullStop;
            auto code = static_cast<std::int16_t>(c.typed);
            EXPECT_EQ(keyfilter(code), expected) << c.typed << " under '" << separator << "'";
            EXPECT_EQ(code, expected) << "written back, " << c.typed << " under '" << separator << "'";
        }
    }
}

TEST(Entry, EnterStartsTheChainOfItsField)
{
    const std::pair<Field, Chain> cases[] = {
        {Field::Text1, Chain::fromrx}, {Field::Text2, Chain::fromrx}, {Field::Text3, Chain::fromks},
        {Field::Text4, Chain::fromkb}, {Field::Text5, Chain::fromku}, {Field::Text6, Chain::fromkp},
        {Field::Text7, Chain::fromku},
    };
    for (const auto& [field, chain] : cases)
        EXPECT_EQ(chainStartedBy(field), chain) << static_cast<int>(field);
}

struct JudgeCase {
    Field field;
    const char* text;
    Verdict verdict;
};

TEST(Entry, JudgesNumbersAndInclusiveRanges)
{
    const ScopedSeparator comma(',');
    const JudgeCase cases[] = {
        {Field::Text1, "0", Verdict::Accepted},
        {Field::Text1, "-1", Verdict::OutOfRange},
        {Field::Text1, "-0,001", Verdict::OutOfRange},
        {Field::Text1, "", Verdict::NotANumber},
        {Field::Text2, "-99999", Verdict::Accepted},
        {Field::Text2, "999999", Verdict::Accepted},
        {Field::Text2, "-", Verdict::NotANumber},
        {Field::Text3, "1", Verdict::Accepted},
        {Field::Text3, "0,99", Verdict::OutOfRange},
        {Field::Text3, "", Verdict::NotANumber},
        {Field::Text4, "0", Verdict::Accepted},
        {Field::Text4, "1", Verdict::Accepted},
        {Field::Text4, "1,001", Verdict::OutOfRange},
        {Field::Text4, "-0,5", Verdict::OutOfRange},
        {Field::Text5, "0", Verdict::Accepted},
        {Field::Text5, "1", Verdict::Accepted},
        {Field::Text5, "1,001", Verdict::OutOfRange},
        {Field::Text5, ",", Verdict::NotANumber},
        {Field::Text6, "1", Verdict::Accepted},
        {Field::Text6, "1,001", Verdict::OutOfRange},
        {Field::Text6, "0.5", Verdict::NotANumber},  // the other separator
        {Field::Text7, "-720", Verdict::Accepted},
        {Field::Text7, "-", Verdict::NotANumber},
    };
    for (const JudgeCase& c : cases)
        EXPECT_EQ(judgeEntry(readerRule(c.field), c.text).verdict, c.verdict)
            << "Text" << static_cast<int>(c.field) << " holding \"" << c.text << "\"";
}

TEST(Entry, MessageIsVerdictCrLfFieldName)
{
    EXPECT_EQ(entryMessage(Verdict::NotANumber, "КСВ"), "НЕКОРРЕКТНЫЙ ВВОД\r\nКСВ");
    EXPECT_EQ(entryMessage(Verdict::OutOfRange, readerRule(Field::Text1).fieldName),
              "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ\r\nактивной составляющей");
}

} // namespace
} // namespace calculator

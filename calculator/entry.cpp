#include "calculator/entry.h"

#include <array>

#include "runtime/error.h"
#include "runtime/number_text.h"

namespace calculator {

std::int16_t keyfilter(std::int16_t& keyAscii)
{
    switch (keyAscii) {
    case 44:  // comma
    case 46:  // full stop
        // Whichever the keyboard offers, the field gets the separator the
        // readers expect, so a typed decimal is never rejected afterwards.
        keyAscii = static_cast<std::int16_t>(runtime::decimalSeparator());
        break;
    case 43:  // plus
    case 45:  // minus
    case 8:   // backspace
    case kEnterKey:
        break;
    default:
        if (keyAscii < 48 || keyAscii > 57)
            keyAscii = 0;
        break;
    }
    return keyAscii;
}

Chain chainStartedBy(Field field)
{
    switch (field) {
    case Field::Text1:
    case Field::Text2:
        return Chain::fromrx;
    case Field::Text3:
        return Chain::fromks;
    case Field::Text4:
        return Chain::fromkb;
    case Field::Text5:
    case Field::Text7:
        return Chain::fromku;
    case Field::Text6:
        return Chain::fromkp;
    }
    runtime::raise(runtime::ErrorKind::InvalidArgument, "no such field");
}

namespace {

constexpr std::optional<Bound> none;

const std::array<ReaderRule, 7> kReaderRules{{
    {Field::Text1, &ParameterSet::rn, Unit::AsTyped, atLeast(0), none, "активной составляющей"},
    {Field::Text2, &ParameterSet::xn, Unit::AsTyped, none, none, "реактивной составляющей"},
    {Field::Text3, &ParameterSet::ks, Unit::AsTyped, atLeast(1), none, "КСВ"},
    {Field::Text4, &ParameterSet::kb, Unit::AsTyped, atLeast(0), atMost(1), "КБВ"},
    {Field::Text5, &ParameterSet::ku, Unit::AsTyped, atLeast(0), atMost(1), "коэф. отраж. по напряжению"},
    {Field::Text6, &ParameterSet::kp, Unit::AsTyped, atLeast(0), atMost(1), "коэф. отраж. по мощности"},
    {Field::Text7, &ParameterSet::phi, Unit::Degrees, none, none, "фазы коэф. отраж."},
}};

bool above(double value, Bound minimum)
{
    return minimum.inclusive ? value >= minimum.value : value > minimum.value;
}

bool below(double value, Bound maximum)
{
    return maximum.inclusive ? value <= maximum.value : value < maximum.value;
}

} // namespace

const ReaderRule& readerRule(Field field)
{
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= static_cast<int>(kReaderRules.size()))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no such field");
    return kReaderRules[static_cast<std::size_t>(index)];
}

bool withinRange(std::optional<Bound> minimum, std::optional<Bound> maximum, double value)
{
    return !(minimum && !above(value, *minimum)) && !(maximum && !below(value, *maximum));
}

Judgement judgeNumber(std::optional<Bound> minimum, std::optional<Bound> maximum, std::string_view text)
{
    const std::optional<double> value = runtime::parseNumber(text);
    if (!value)
        return {Verdict::NotANumber, 0};
    if (!withinRange(minimum, maximum, *value))
        return {Verdict::OutOfRange, *value};
    return {Verdict::Accepted, *value};
}

std::string entryMessage(Verdict verdict, std::string_view fieldName)
{
    if (verdict == Verdict::Accepted)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "an accepted entry has no message");
    std::string prompt = verdict == Verdict::OutOfRange ? "НЕДОПУСТИМОЕ ЗНАЧЕНИЕ" : "НЕКОРРЕКТНЫЙ ВВОД";
    prompt += "\r\n";
    prompt += fieldName;
    return prompt;
}

} // namespace calculator

#include "calculator/line_entry.h"

#include "runtime/error.h"
#include "runtime/number_text.h"

namespace calculator {

namespace {

const std::array<LineReaderRule, 4> kLineReaderRules{{
    {LineField::Text1, &LineInputs::frequencyMHz, {0, false}, {1e6, true}, "частоты"},
    {LineField::Text2, &LineInputs::lengthM, {0, true}, {1e5, true}, "длины линии"},
    {LineField::Text3, &LineInputs::velocityFactor, {0, false}, {1, true}, "коэффициента укорочения"},
    {LineField::Text4, &LineInputs::attenuationDbPer100m, {0, true}, {1000, true}, "затухания"},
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

const LineReaderRule& lineReaderRule(LineField field)
{
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= static_cast<int>(kLineReaderRules.size()))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no such field of the line window");
    return kLineReaderRules[static_cast<std::size_t>(index)];
}

Judgement judgeLineEntry(const LineReaderRule& rule, std::string_view text)
{
    const std::optional<double> value = runtime::parseNumber(text);
    if (!value)
        return {Verdict::NotANumber, 0};
    if (!above(*value, rule.minimum) || !below(*value, rule.maximum))
        return {Verdict::OutOfRange, *value};
    return {Verdict::Accepted, *value};
}

bool isTypedWithCable(LineField field)
{
    return field == LineField::Text1 || field == LineField::Text2;
}

bool readLineInputs(LineInputs& inputs, const LineFieldAccess& fields, bool cableChosen)
{
    // Every field is read even after a bad one, so the user sees every
    // message at once, as in the main window.
    bool all = true;
    for (const LineField field : kLineFields) {
        if (cableChosen && !isTypedWithCable(field))
            continue;
        const LineReaderRule& rule = lineReaderRule(field);
        const Judgement judgement = judgeLineEntry(rule, fields.text(field));
        if (judgement.verdict == Verdict::Accepted) {
            inputs.*rule.variable = judgement.value;
        } else {
            fields.showMessage(entryMessage(judgement.verdict, rule.fieldName));
            all = false;
        }
    }
    return all;
}

std::string lineInputText(const LineInputs& inputs, LineField field)
{
    return runtime::plainNumberText(inputs.*lineReaderRule(field).variable);
}

} // namespace calculator

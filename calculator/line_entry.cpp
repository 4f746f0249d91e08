#include "calculator/line_entry.h"

#include "runtime/error.h"
#include "runtime/number_text.h"

namespace calculator {

namespace {

constexpr Bound above(double value) { return {value, false}; }

const std::array<LineReaderRule, 4> kLineReaderRules{{
    {LineField::Text1, &LineInputs::frequencyMHz, Unit::AsTyped, above(0), atMost(1e6), "частоты"},
    {LineField::Text2, &LineInputs::lengthM, Unit::AsTyped, atLeast(0), atMost(1e5), "длины линии"},
    {LineField::Text3, &LineInputs::velocityFactor, Unit::AsTyped, above(0), atMost(1), "коэффициента укорочения"},
    {LineField::Text4, &LineInputs::attenuationDbPer100m, Unit::AsTyped, atLeast(0), atMost(1000), "затухания"},
}};

} // namespace

const LineReaderRule& lineReaderRule(LineField field)
{
    const int index = static_cast<int>(field) - 1;
    if (index < 0 || index >= static_cast<int>(kLineReaderRules.size()))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no such field of the line window");
    return kLineReaderRules[static_cast<std::size_t>(index)];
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
        const Judgement judgement = judgeEntry(rule, fields.text(field));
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

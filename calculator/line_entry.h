#pragma once
// The line window's four inputs: what each field holds, its valid range and
// the name its messages give it. They take the same keys, separator and
// messages as the main window's fields.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "calculator/entry.h"
#include "calculator/line_physics.h"

namespace calculator {

enum class LineField : int { Text1 = 1, Text2, Text3, Text4 };
inline constexpr std::array<LineField, 4> kLineFields{LineField::Text1, LineField::Text2, LineField::Text3,
                                                     LineField::Text4};

// The line window's readers: the main window's rule type, with ends that
// may be open.
using LineReaderRule = FieldRule<LineField, LineInputs>;
const LineReaderRule& lineReaderRule(LineField field);

// Reads every field in order, each with its own message on failure, and
// stores those that pass. True when all four passed.
struct LineFieldAccess {
    std::function<std::string(LineField)> text;
    std::function<void(const std::string& prompt)> showMessage;
};
// With a catalogue cable chosen, the velocity factor and the loss come from
// the cable: only the frequency and the length are read.
bool readLineInputs(LineInputs& inputs, const LineFieldAccess& fields, bool cableChosen = false);
bool isTypedWithCable(LineField field);

// The text a field shows for a stored value.
std::string lineInputText(const LineInputs& inputs, LineField field);

} // namespace calculator

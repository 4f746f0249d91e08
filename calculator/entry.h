#pragma once
// What the user may type into the main window's fields and how a field's
// text is judged before it becomes a variable of the parameter set.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/parameter_set.h"

namespace calculator {

// The seven numeric fields of the main window.
enum class Field : int { Text1 = 1, Text2, Text3, Text4, Text5, Text6, Text7 };

inline constexpr std::int16_t kEnterKey = 13;

// Keeps digits, signs, backspace and Enter; turns a typed full stop or comma
// into the user's decimal separator; discards everything else (code 0).
// Returns the code and writes it back into keyAscii.
std::int16_t keyfilter(std::int16_t& keyAscii);

// The recalculation that Enter starts in each field.
enum class Chain { fromrx, fromku, fromkp, fromks, fromkb };
Chain chainStartedBy(Field field);

// The phase is typed in degrees and kept in radians.
enum class Unit { AsTyped, Degrees };

// One end of a field's valid range.
struct Bound {
    double value;
    bool inclusive;
};
inline constexpr Bound atLeast(double value) { return {value, true}; }
inline constexpr Bound atMost(double value) { return {value, true}; }

// One reader of a field of any of the calculator's windows: which field,
// the variable of Values its value goes to, its unit, its valid range (an
// absent end for no bound) and the name its messages give the field.
template <class FieldId, class Values>
struct FieldRule {
    FieldId field;
    double Values::*variable;
    Unit unit;
    std::optional<Bound> minimum;
    std::optional<Bound> maximum;
    std::string_view fieldName;
};

// The main window's readers.
using ReaderRule = FieldRule<Field, ParameterSet>;
const ReaderRule& readerRule(Field field);

enum class Verdict { Accepted, NotANumber, OutOfRange };

struct Judgement {
    Verdict verdict;
    double value;  // the number read; meaningful when Accepted
};

// The range test alone, for a value that was not typed.
bool withinRange(std::optional<Bound> minimum, std::optional<Bound> maximum, double value);
template <class FieldId, class Values>
bool accepts(const FieldRule<FieldId, Values>& rule, double value)
{
    return withinRange(rule.minimum, rule.maximum, value);
}

// Numeric test by the user's locale, then the range test.
Judgement judgeNumber(std::optional<Bound> minimum, std::optional<Bound> maximum, std::string_view text);
template <class FieldId, class Values>
Judgement judgeEntry(const FieldRule<FieldId, Values>& rule, std::string_view text)
{
    return judgeNumber(rule.minimum, rule.maximum, text);
}

// The two-line prompt of the message box: verdict, CR LF, field name.
std::string entryMessage(Verdict verdict, std::string_view fieldName);

} // namespace calculator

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

// One reader of a field: where its value goes, its valid range (bounds
// inclusive, absent for no bound) and the name its messages give the field.
struct ReaderRule {
    Field field;
    double ParameterSet::*variable;
    Unit unit;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::string_view fieldName;
};
const ReaderRule& readerRule(Field field);

enum class Verdict { Accepted, NotANumber, OutOfRange };

struct Judgement {
    Verdict verdict;
    double value;  // the number read; meaningful when Accepted
};

// Numeric test by the user's locale, then the range test.
Judgement judgeEntry(const ReaderRule& rule, std::string_view text);

// The two-line prompt of the message box: verdict, CR LF, field name.
std::string entryMessage(Verdict verdict, std::string_view fieldName);

} // namespace calculator

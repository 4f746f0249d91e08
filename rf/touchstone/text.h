#pragma once
// The text of a Touchstone file as the reader sees it: blanks, tokens,
// numbers in their C forms, the option line's complex reference, the port
// count a file's name tells, and how a message shows what it found.
#include "rf/impedance.h"

#include <optional>
#include <string>
#include <string_view>

namespace rf::touchstone_text {

inline constexpr long kMostPorts = 100000;

inline bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view trimmed(std::string_view text);
char lowered(char c);
bool equalsNoCase(std::string_view a, std::string_view b);
bool startsWithNoCase(std::string_view text, std::string_view prefix);

// A token as a message may quote it: printable ASCII only (a file's bytes
// need not be UTF-8), and not too long.
std::string shown(std::string_view token);
// Hertz and ohms as people write them: 1000000, not 1e+06.
std::string number(double value);
std::string number(std::size_t value);

// Splits a line's text into blank-separated tokens.
class Tokens {
public:
    explicit Tokens(std::string_view text)
        : m_text(text)
    {
    }
    std::optional<std::string_view> next();

private:
    std::string_view m_text;
};

enum class NumberProblem { None, NotANumber, NotFinite, OutOfRange };

// A number in any C form ("+.95", "1.0E+03", "10.000"), the whole token.
NumberProblem parseNumber(std::string_view token, double& value);
// A frequency in its unit (10^unitExponent Hz) read straight into hertz.
NumberProblem parseFrequency(std::string_view token, int unitExponent, double& hz);
bool parseCount(std::string_view token, long& value);
// "(50+50j)", "(50-2.5j)", "(75)": a complex reference as some tools write it.
bool parseComplexReference(std::string_view text, Complex& value);
// ".s2p", ".S12P": the port count a version 1 file's name tells (0: none).
int portsFromName(std::string_view name);

}  // namespace rf::touchstone_text

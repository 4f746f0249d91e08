#include "rf/touchstone/text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace rf::touchstone_text {

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

char lowered(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalsNoCase(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowered(a[i]) != lowered(b[i]))
            return false;
    return true;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && equalsNoCase(text.substr(0, prefix.size()), prefix);
}

std::string shown(std::string_view token)
{
    std::string text;
    for (char c : token.substr(0, 24))
        text += (c >= 0x20 && c < 0x7f) ? c : '?';
    if (token.size() > 24)
        text += "...";
    return text;
}

std::string number(double value)
{
    if (value == std::floor(value) && std::abs(value) < 1e17)
        return std::to_string(static_cast<long long>(value));
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return std::string(buffer, result.ptr);
}

std::string number(std::size_t value) { return std::to_string(value); }

std::optional<std::string_view> Tokens::next()
{
    std::size_t i = 0;
    while (i < m_text.size() && isBlank(m_text[i]))
        ++i;
    if (i == m_text.size()) {
        m_text = {};
        return std::nullopt;
    }
    std::size_t end = i;
    while (end < m_text.size() && !isBlank(m_text[end]))
        ++end;
    const std::string_view token = m_text.substr(i, end - i);
    m_text.remove_prefix(end);
    return token;
}

NumberProblem parseNumber(std::string_view token, double& value)
{
    const char* first = token.data();
    const char* last = first + token.size();
    if (first != last && *first == '+' && last - first > 1 && (first[1] == '.' || (first[1] >= '0' && first[1] <= '9')))
        ++first;
    const auto result = std::from_chars(first, last, value);
    if (result.ec == std::errc::result_out_of_range)
        return NumberProblem::OutOfRange;
    if (result.ec != std::errc() || result.ptr != last)
        return NumberProblem::NotANumber;
    if (!std::isfinite(value))
        return NumberProblem::NotFinite;
    return NumberProblem::None;
}

// A frequency in its unit read straight into hertz: the decimal exponent
// moves, so "500.625" GHz is the double nearest 500.625e9, not 500.625
// times 1e9 rounded twice.
NumberProblem parseFrequency(std::string_view token, int unitExponent, double& hz)
{
    const NumberProblem problem = parseNumber(token, hz);
    if (problem != NumberProblem::None || unitExponent == 0)
        return problem;
    char buffer[96];
    std::string_view mantissa = token;
    long exponent = unitExponent;
    const std::size_t e = token.find_first_of("eE");
    if (e != std::string_view::npos) {
        mantissa = token.substr(0, e);
        std::string_view written = token.substr(e + 1);
        if (!written.empty() && written.front() == '+')
            written.remove_prefix(1);
        long value = 0;
        const auto result = std::from_chars(written.data(), written.data() + written.size(), value);
        if (result.ec != std::errc() || result.ptr != written.data() + written.size() || value > 100000
            || value < -100000) {
            hz *= std::pow(10.0, unitExponent);
            return std::isfinite(hz) ? NumberProblem::None : NumberProblem::OutOfRange;
        }
        exponent += value;
    }
    if (mantissa.size() + 16 > sizeof buffer) {
        hz *= std::pow(10.0, unitExponent);
        return std::isfinite(hz) ? NumberProblem::None : NumberProblem::OutOfRange;
    }
    std::memcpy(buffer, mantissa.data(), mantissa.size());
    std::size_t length = mantissa.size();
    buffer[length++] = 'e';
    const auto written = std::to_chars(buffer + length, buffer + sizeof buffer, exponent);
    length = static_cast<std::size_t>(written.ptr - buffer);
    return parseNumber(std::string_view(buffer, length), hz);
}

bool parseCount(std::string_view token, long& value)
{
    const auto result = std::from_chars(token.data(), token.data() + token.size(), value);
    return result.ec == std::errc() && result.ptr == token.data() + token.size();
}

bool parseComplexReference(std::string_view text, Complex& value)
{
    if (text.size() < 3 || text.front() != '(' || text.back() != ')')
        return false;
    std::string compact;
    for (char c : text.substr(1, text.size() - 2))
        if (!isBlank(c))
            compact += c;
    double real = 0, imaginary = 0;
    std::size_t split = std::string::npos;
    for (std::size_t i = 1; i < compact.size(); ++i)
        if ((compact[i] == '+' || compact[i] == '-') && compact[i - 1] != 'e' && compact[i - 1] != 'E')
            split = i;
    if (split == std::string::npos) {
        if (parseNumber(compact, real) != NumberProblem::None)
            return false;
        value = {real, 0.0};
        return true;
    }
    std::string_view imaginaryText = std::string_view(compact).substr(split);
    if (imaginaryText.empty() || (imaginaryText.back() != 'j' && imaginaryText.back() != 'i'))
        return false;
    imaginaryText.remove_suffix(1);
    const bool negative = imaginaryText.front() == '-';
    imaginaryText.remove_prefix(1);
    if (parseNumber(std::string_view(compact).substr(0, split), real) != NumberProblem::None
        || parseNumber(imaginaryText, imaginary) != NumberProblem::None)
        return false;
    value = {real, negative ? -imaginary : imaginary};
    return true;
}

int portsFromName(std::string_view name)
{
    const std::size_t slash = name.find_last_of("/\\");
    if (slash != std::string_view::npos)
        name.remove_prefix(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return 0;
    const std::string_view extension = name.substr(dot + 1);
    if (extension.size() < 3 || lowered(extension.front()) != 's' || lowered(extension.back()) != 'p')
        return 0;
    long ports = 0;
    if (!parseCount(extension.substr(1, extension.size() - 2), ports) || ports < 1 || ports > kMostPorts)
        return 0;
    return static_cast<int>(ports);
}

}  // namespace rf::touchstone_text

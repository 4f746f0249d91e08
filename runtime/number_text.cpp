#include "runtime/number_text.h"

#include "runtime/error.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace runtime {

namespace {

std::atomic<char> g_decimalSeparator{'.'};

// ---------------------------------------------------------------------------
// Decimal digits of a double

// A finite value written as 0.d1d2d3... x 10^(exponent + 1), that is with the
// first digit standing for 10^exponent. No leading or trailing zeros in
// digits; digits is empty for zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;

    bool isZero() const noexcept { return digits.empty(); }
};

constexpr int significantDigits = 15;

void stripTrailingZeros(std::string& digits)
{
    const auto last = digits.find_last_not_of('0');
    digits.erase(last == std::string::npos ? 0 : last + 1);
}

// The value rounded to 15 significant digits, which is all that any of the
// number texts shows.
Decimal decimalOf(double v)
{
    Decimal d;
    if (v == 0.0)
        return d;
    d.negative = v < 0.0;
    // "d.dddddddddddddde+XXX" at most
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), std::fabs(v),
                                      std::chars_format::scientific, significantDigits - 1);
    const std::string_view text(buffer.data(), static_cast<std::size_t>(result.ptr - buffer.data()));
    const auto e = text.find('e');
    for (const char c : text.substr(0, e))
        if (c != '.')
            d.digits += c;
    std::string_view exponentText = text.substr(e + 1);
    if (!exponentText.empty() && exponentText.front() == '+')
        exponentText.remove_prefix(1);
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), d.exponent);
    stripTrailingZeros(d.digits);
    return d;
}

// Rounds to the digit that stands for 10^-decimals, an exact half away from
// zero (on the decimal digits, so 2.675 written as 2.675 is a half).
void roundToDecimals(Decimal& d, int decimals)
{
    if (d.isZero())
        return;
    const long keptLong = static_cast<long>(d.exponent) + 1 + decimals;
    if (keptLong >= static_cast<long>(d.digits.size()))
        return;
    if (keptLong < 0) {
        d.digits.clear();
        return;
    }
    const auto kept = static_cast<std::size_t>(keptLong);
    const bool up = d.digits[kept] >= '5';
    d.digits.erase(kept);
    if (up) {
        std::size_t i = kept;
        while (i > 0 && d.digits[i - 1] == '9') {
            d.digits[i - 1] = '0';
            --i;
        }
        if (i == 0) {
            d.digits.insert(d.digits.begin(), '1');
            ++d.exponent;
        } else {
            ++d.digits[i - 1];
        }
    }
    stripTrailingZeros(d.digits);
}

// Rounds to a number of significant digits, an exact half away from zero.
void roundToSignificant(Decimal& d, int count)
{
    roundToDecimals(d, count - 1 - d.exponent);
}

std::string exponentText(int exponent, std::size_t minimumDigits, bool plusSign)
{
    std::string text;
    if (exponent < 0)
        text += '-';
    else if (plusSign)
        text += '+';
    std::string digits = std::to_string(exponent < 0 ? -static_cast<long>(exponent) : exponent);
    if (digits.size() < minimumDigits)
        text.append(minimumDigits - digits.size(), '0');
    return text + digits;
}

std::string nonFiniteText(double v)
{
    if (std::isnan(v))
        return "NaN";
    return v < 0.0 ? "-Infinity" : "Infinity";
}

// The exponent form is used where 15 significant digits cannot be written
// out plainly (from 1e15 on) and for small magnitudes below 1e-4, the same
// limits as the "%.15g" conversion.
constexpr int firstExponentFormAbove = 15;
constexpr int lastPlainExponentBelow = -4;

bool needsExponentForm(const Decimal& d)
{
    return d.exponent >= firstExponentFormAbove || d.exponent < lastPlainExponentBelow;
}

// Digits of the unsigned magnitude, without sign: "1234,5", "0,25", "1,5E+20".
// A fraction below 1 gets its zero before the separator only when asked.
std::string magnitudeText(const Decimal& d, char separator, bool zeroBeforeFraction)
{
    if (d.isZero())
        return "0";
    const std::string& digits = d.digits;
    std::string text;
    if (needsExponentForm(d)) {
        text += digits.front();
        if (digits.size() > 1) {
            text += separator;
            text.append(digits, 1);
        }
        text += 'E';
        text += exponentText(d.exponent, 2, true);
        return text;
    }
    if (d.exponent >= 0) {
        const auto whole = static_cast<std::size_t>(d.exponent) + 1;
        if (digits.size() <= whole) {
            text = digits;
            text.append(whole - digits.size(), '0');
        } else {
            text.assign(digits, 0, whole);
            text += separator;
            text.append(digits, whole);
        }
        return text;
    }
    if (zeroBeforeFraction)
        text += '0';
    text += separator;
    text.append(static_cast<std::size_t>(-d.exponent - 1), '0');
    text += digits;
    return text;
}

// ---------------------------------------------------------------------------
// Pattern formatting

enum class TokenKind { Literal, Digit, Point, Comma, Percent, Exponent };

struct Token {
    TokenKind kind = TokenKind::Literal;
    std::string text;        // Literal: the text; Exponent: "E" or "e"
    bool zero = false;       // Digit: '0' (always shown) rather than '#'
    bool plusSign = false;   // Exponent: "E+" rather than "E-"
};

Token makeToken(TokenKind kind, std::string text = {}, bool zero = false, bool plusSign = false)
{
    return Token{kind, std::move(text), zero, plusSign};
}

std::vector<Token> tokenize(std::string_view section)
{
    std::vector<Token> tokens;
    auto literal = [&tokens](std::string_view text) {
        if (!tokens.empty() && tokens.back().kind == TokenKind::Literal)
            tokens.back().text += text;
        else
            tokens.push_back(makeToken(TokenKind::Literal, std::string(text)));
    };
    bool seenExponent = false;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
        case '"': {
            const auto end = section.find('"', i + 1);
            const auto stop = end == std::string_view::npos ? section.size() : end;
            literal(section.substr(i + 1, stop - i - 1));
            i = stop;
            break;
        }
        case '\\':
            if (i + 1 < section.size())
                literal(section.substr(++i, 1));
            break;
        case '0':
        case '#':
            tokens.push_back(makeToken(TokenKind::Digit, {}, c == '0'));
            break;
        case '.':
            tokens.push_back(makeToken(TokenKind::Point));
            break;
        case ',':
            tokens.push_back(makeToken(TokenKind::Comma));
            break;
        case '%':
            tokens.push_back(makeToken(TokenKind::Percent));
            break;
        case 'E':
        case 'e':
            if (!seenExponent && i + 1 < section.size() && (section[i + 1] == '+' || section[i + 1] == '-')) {
                seenExponent = true;
                tokens.push_back(makeToken(TokenKind::Exponent, std::string(1, c), false, section[i + 1] == '+'));
                ++i;
            } else {
                literal(section.substr(i, 1));
            }
            break;
        default:
            literal(section.substr(i, 1));
            break;
        }
    }
    return tokens;
}

// Where each token stands in the number it formats.
enum class Role { Literal, Integer, Point, Fraction, Exponent, ExponentDigit, Percent, Grouping, Scaling, Ignored };

struct Layout {
    std::vector<Token> tokens;
    std::vector<Role> roles;
    int integerDigits = 0;          // placeholders before the point
    int minimumIntegerDigits = 0;   // from the leftmost '0' before the point
    int fractionDigits = 0;         // placeholders after the point
    int minimumFractionDigits = 0;  // up to the last '0' after the point
    bool grouping = false;
    bool hasPoint = false;
    int percentCount = 0;
    int scalingCount = 0;
    bool scientific = false;
    std::size_t exponentMinimumDigits = 0;
    std::size_t firstInteger = 0;   // index of the first integer placeholder
    std::size_t lastInteger = 0;    // index of the last one
};

Layout layoutOf(std::string_view section)
{
    Layout layout;
    layout.tokens = tokenize(section);
    const auto& tokens = layout.tokens;
    layout.roles.assign(tokens.size(), Role::Literal);

    enum class Part { Integer, Fraction, Exponent, After } part = Part::Integer;
    bool anyInteger = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& t = tokens[i];
        Role& role = layout.roles[i];
        switch (t.kind) {
        case TokenKind::Literal:
            role = Role::Literal;
            if (part == Part::Exponent)
                part = Part::After;
            break;
        case TokenKind::Digit:
            if (part == Part::Integer) {
                role = Role::Integer;
                if (!anyInteger)
                    layout.firstInteger = i;
                anyInteger = true;
                layout.lastInteger = i;
                ++layout.integerDigits;
            } else if (part == Part::Fraction) {
                role = Role::Fraction;
                ++layout.fractionDigits;
                if (t.zero)
                    layout.minimumFractionDigits = layout.fractionDigits;
            } else if (part == Part::Exponent) {
                role = Role::ExponentDigit;
                if (t.zero)
                    ++layout.exponentMinimumDigits;
            } else {
                role = Role::Literal;
            }
            break;
        case TokenKind::Point:
            if (part == Part::Integer) {
                role = Role::Point;
                layout.hasPoint = true;
                part = Part::Fraction;
            } else {
                role = Role::Literal;
                if (part == Part::Exponent)
                    part = Part::After;
            }
            break;
        case TokenKind::Comma:
            // Sorted out below, once all placeholders are known.
            role = part == Part::Integer && !anyInteger ? Role::Literal
                   : part == Part::Integer || part == Part::Fraction ? Role::Scaling
                                                                     : Role::Literal;
            if (part == Part::Exponent)
                part = Part::After;
            break;
        case TokenKind::Percent:
            role = Role::Percent;
            ++layout.percentCount;
            if (part == Part::Exponent)
                part = Part::After;
            break;
        case TokenKind::Exponent:
            if (part == Part::Integer || part == Part::Fraction) {
                role = Role::Exponent;
                layout.scientific = true;
                part = Part::Exponent;
            } else {
                role = Role::Literal;
            }
            break;
        }
    }

    // A comma between two integer placeholders asks for grouping; a comma
    // that ends the integer or the fraction digits (before the point, or
    // after the last placeholder) scales the value down by a thousand; any
    // other comma among the fraction digits means nothing.
    std::size_t point = tokens.size();
    std::size_t lastFraction = 0;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (layout.roles[i] == Role::Point)
            point = i;
        if (layout.roles[i] == Role::Fraction)
            lastFraction = i;
    }
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (layout.roles[i] != Role::Scaling)
            continue;
        if (i < point) {
            if (anyInteger && i < layout.lastInteger) {
                layout.roles[i] = Role::Grouping;
                layout.grouping = true;
            } else {
                ++layout.scalingCount;
            }
        } else if (i > lastFraction) {
            ++layout.scalingCount;
        } else {
            layout.roles[i] = Role::Ignored;
        }
    }
    int fromLeftmostZero = 0;
    bool zeroSeen = false;
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        if (layout.roles[i] != Role::Integer)
            continue;
        if (tokens[i].zero)
            zeroSeen = true;
        if (zeroSeen)
            ++fromLeftmostZero;
    }
    layout.minimumIntegerDigits = fromLeftmostZero;
    if (layout.scientific)
        layout.grouping = false;
    return layout;
}

class PatternFormatter {
public:
    PatternFormatter(const Layout& layout, char separator)
        : m_layout(layout)
        , m_separator(separator)
        , m_groupSeparator(separator == ',' ? ' ' : ',')
    {
    }

    // Formats the magnitude of d; the caller decides about the sign.
    // allZero tells whether every digit shown is zero.
    std::string format(Decimal d, bool& allZero) const
    {
        d.negative = false;
        d.exponent += 2 * m_layout.percentCount - 3 * m_layout.scalingCount;
        int exponent = 0;
        if (m_layout.scientific) {
            const int wholeDigits = std::max(1, m_layout.integerDigits);
            roundToSignificant(d, wholeDigits + m_layout.fractionDigits);
            if (!d.isZero()) {
                exponent = d.exponent - (wholeDigits - 1);
                d.exponent = wholeDigits - 1;
            }
        } else {
            roundToDecimals(d, m_layout.fractionDigits);
        }
        allZero = d.isZero();

        std::string whole;
        std::string fraction;
        splitDigits(d, whole, fraction);

        std::string out;
        std::size_t fractionIndex = 0;
        const auto& tokens = m_layout.tokens;
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            switch (m_layout.roles[i]) {
            case Role::Literal:
                // Text inside the integer digits is placed with them.
                if (!insideIntegerRun(i))
                    out += literalOf(tokens[i]);
                break;
            case Role::Integer:
                if (i == m_layout.firstInteger)
                    out += integerText(whole);
                break;
            case Role::Point:
                if (m_layout.integerDigits == 0)
                    out += whole;
                out += m_separator;
                break;
            case Role::Fraction:
                if (fractionIndex < fraction.size())
                    out += fraction[fractionIndex];
                ++fractionIndex;
                break;
            case Role::Exponent:
                out += tokens[i].text;
                out += exponentText(exponent, std::max<std::size_t>(m_layout.exponentMinimumDigits, 1),
                                    tokens[i].plusSign);
                break;
            case Role::Percent:
                out += '%';
                break;
            case Role::ExponentDigit:
            case Role::Grouping:
            case Role::Scaling:
            case Role::Ignored:
                break;
            }
        }
        if (m_layout.integerDigits == 0 && !m_layout.hasPoint)
            out = whole + out;
        return out;
    }

private:
    bool insideIntegerRun(std::size_t i) const
    {
        return m_layout.integerDigits > 0 && i > m_layout.firstInteger && i < m_layout.lastInteger;
    }

    static std::string literalOf(const Token& t)
    {
        switch (t.kind) {
        case TokenKind::Digit:
            return t.zero ? "0" : "#";
        case TokenKind::Point:
            return ".";
        case TokenKind::Comma:
            return ",";
        case TokenKind::Percent:
            return "%";
        case TokenKind::Exponent:
            return t.text + (t.plusSign ? "+" : "-");
        case TokenKind::Literal:
            break;
        }
        return t.text;
    }

    // Whole digits without leading zeros ("" for a value below 1) and the
    // fraction digits, cut to what the pattern shows.
    void splitDigits(const Decimal& d, std::string& whole, std::string& fraction) const
    {
        if (!d.isZero()) {
            if (d.exponent >= 0) {
                const auto wholeCount = static_cast<std::size_t>(d.exponent) + 1;
                whole = d.digits.substr(0, std::min(wholeCount, d.digits.size()));
                if (whole.size() < wholeCount)
                    whole.append(wholeCount - whole.size(), '0');
                if (d.digits.size() > wholeCount)
                    fraction = d.digits.substr(wholeCount);
            } else {
                fraction.assign(static_cast<std::size_t>(-d.exponent - 1), '0');
                fraction += d.digits;
            }
        }
        const auto shown = static_cast<std::size_t>(m_layout.fractionDigits);
        if (fraction.size() > shown)
            fraction.erase(shown);
        const auto minimum = static_cast<std::size_t>(m_layout.minimumFractionDigits);
        if (fraction.size() < minimum)
            fraction.append(minimum - fraction.size(), '0');
        while (fraction.size() > minimum && fraction.back() == '0')
            fraction.pop_back();
    }

    // The integer run of the pattern, built from the right: each placeholder
    // takes one digit, the leftmost one takes all that are left, and the
    // literals inside the run keep their place.
    std::string integerText(std::string whole) const
    {
        const auto minimum = static_cast<std::size_t>(m_layout.minimumIntegerDigits);
        if (whole.size() < minimum)
            whole.insert(0, minimum - whole.size(), '0');
        std::vector<std::string> pieces; // right to left
        std::size_t remaining = whole.size();
        std::size_t placed = 0;
        auto place = [&](std::size_t count) {
            for (std::size_t n = 0; n < count; ++n) {
                if (m_layout.grouping && placed > 0 && placed % 3 == 0)
                    pieces.emplace_back(1, m_groupSeparator);
                pieces.emplace_back(1, whole[remaining - 1]);
                --remaining;
                ++placed;
            }
        };
        const auto& tokens = m_layout.tokens;
        for (std::size_t i = m_layout.lastInteger + 1; i-- > m_layout.firstInteger;) {
            const Role role = m_layout.roles[i];
            if (role == Role::Integer) {
                place(i == m_layout.firstInteger ? remaining : std::min<std::size_t>(remaining, 1));
            } else if (role == Role::Literal) {
                pieces.push_back(literalOf(tokens[i]));
            }
        }
        std::string text;
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
            text += *it;
        return text;
    }

    const Layout& m_layout;
    char m_separator;
    char m_groupSeparator;
};

// Splits at the ';' that stand outside quotes and escapes.
std::vector<std::string_view> sectionsOf(std::string_view pattern)
{
    std::vector<std::string_view> sections;
    std::size_t start = 0;
    bool quoted = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '"') {
            quoted = !quoted;
        } else if (!quoted && c == '\\') {
            ++i;
        } else if (!quoted && c == ';') {
            sections.push_back(pattern.substr(start, i - start));
            start = i + 1;
        }
    }
    sections.push_back(pattern.substr(std::min(start, pattern.size())));
    return sections;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
               return lower(x) == lower(y);
           });
}

// The platform's named number formats.
std::string_view namedPattern(std::string_view pattern)
{
    struct Named {
        std::string_view name;
        std::string_view pattern;
    };
    static constexpr std::array<Named, 4> names = {{
        {"Fixed", "0.00"},
        {"Standard", "#,##0.00"},
        {"Percent", "0.00%"},
        {"Scientific", "0.00E+00"},
    }};
    for (const auto& n : names)
        if (equalsIgnoringCase(pattern, n.name))
            return n.pattern;
    return pattern;
}

// ---------------------------------------------------------------------------
// Number reading

bool isDigit(char c) noexcept
{
    return c >= '0' && c <= '9';
}

bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

// Reads the digits of an exponent, saturating far beyond any double's range.
int exponentValue(std::string_view digits)
{
    constexpr int saturated = 100000;
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > saturated)
            return saturated;
    }
    return value;
}

// The decimal exponent of the first non-zero digit of mantissa digits
// "whole.fraction" scaled by 10^exponent; only used to tell an overflow from
// an underflow.
long leadingExponent(std::string_view whole, std::string_view fraction, int exponent)
{
    const auto firstWhole = whole.find_first_not_of('0');
    if (firstWhole != std::string_view::npos)
        return static_cast<long>(whole.size() - firstWhole) - 1 + exponent;
    const auto firstFraction = fraction.find_first_not_of('0');
    return -static_cast<long>(firstFraction) - 1 + exponent;
}

bool allZeros(std::string_view digits)
{
    return digits.find_first_not_of('0') == std::string_view::npos;
}

// Converts validated parts to a double; nullopt on overflow, zero on underflow.
std::optional<double> convert(bool negative, std::string_view whole, std::string_view fraction, int exponent)
{
    const double zero = negative ? -0.0 : 0.0;
    if (allZeros(whole) && allZeros(fraction))
        return zero;
    std::string text;
    text.reserve(whole.size() + fraction.size() + 16);
    if (negative)
        text += '-';
    text += whole.empty() ? std::string_view("0") : whole;
    if (!fraction.empty()) {
        text += '.';
        text += fraction;
    }
    text += 'e';
    text += std::to_string(exponent);
    double value = 0.0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec == std::errc::result_out_of_range) {
        if (leadingExponent(whole, fraction, exponent) > 0)
            return std::nullopt;
        return zero;
    }
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

void setDecimalSeparator(char separator) noexcept
{
    g_decimalSeparator.store(separator == ',' ? ',' : '.', std::memory_order_relaxed);
}

char decimalSeparator() noexcept
{
    return g_decimalSeparator.load(std::memory_order_relaxed);
}

std::string plainNumberText(double v)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    const Decimal d = decimalOf(v);
    std::string text = magnitudeText(d, decimalSeparator(), true);
    if (d.negative && !d.isZero())
        text.insert(text.begin(), '-');
    return text;
}

std::string formulaNumberText(double v)
{
    if (!std::isfinite(v))
        return nonFiniteText(v);
    const Decimal d = decimalOf(v);
    const bool minus = d.negative && !d.isZero();
    // Built in place: g++ 12 at -O3 reports a false -Wrestrict for
    // const char* + std::string&&.
    std::string text(1, minus ? '-' : ' ');
    text += magnitudeText(d, '.', false);
    return text;
}

std::string formatNumber(double v, std::string_view pattern)
{
    pattern = namedPattern(pattern);
    if (pattern.empty() || equalsIgnoringCase(pattern, "General Number") || !std::isfinite(v))
        return plainNumberText(v);

    const auto sections = sectionsOf(pattern);
    std::string_view section = sections[0];
    bool signShown = true;
    if (v < 0.0 && sections.size() > 1 && !sections[1].empty()) {
        section = sections[1];
        signShown = false;
    } else if (v == 0.0 && sections.size() > 2 && !sections[2].empty()) {
        section = sections[2];
    }

    const Layout layout = layoutOf(section);
    const PatternFormatter formatter(layout, decimalSeparator());
    const Decimal d = decimalOf(v);
    bool allZero = false;
    std::string text = formatter.format(d, allZero);
    // A negative value whose shown digits are all zero is written without
    // its minus sign.
    if (signShown && d.negative && !allZero)
        text.insert(text.begin(), '-');
    return text;
}

std::optional<double> parseNumber(std::string_view text)
{
    while (!text.empty() && isBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back()))
        text.remove_suffix(1);

    std::size_t i = 0;
    auto digitsFrom = [&text, &i]() {
        const std::size_t start = i;
        while (i < text.size() && isDigit(text[i]))
            ++i;
        return text.substr(start, i - start);
    };

    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::string_view whole = digitsFrom();
    std::string_view fraction;
    if (i < text.size() && text[i] == decimalSeparator()) {
        ++i;
        fraction = digitsFrom();
    }
    if (whole.empty() && fraction.empty())
        return std::nullopt;
    int exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::string_view exponentDigits = digitsFrom();
        if (exponentDigits.empty())
            return std::nullopt;
        exponent = exponentValue(exponentDigits);
        if (negativeExponent)
            exponent = -exponent;
    }
    if (i != text.size())
        return std::nullopt;
    return convert(negative, whole, fraction, exponent);
}

double leadingNumber(std::string_view word)
{
    // Tabs and line feeds do not count inside a word.
    std::string text;
    text.reserve(word.size());
    for (const char c : word)
        if (c != '\t' && c != '\n')
            text += c;

    const std::string_view t(text);
    std::size_t i = 0;
    auto digitsFrom = [&t, &i]() {
        const std::size_t start = i;
        while (i < t.size() && isDigit(t[i]))
            ++i;
        return t.substr(start, i - start);
    };
    const std::string_view whole = digitsFrom();
    std::string_view fraction;
    if (i < t.size() && t[i] == '.') {
        const std::size_t point = i++;
        fraction = digitsFrom();
        if (whole.empty() && fraction.empty())
            i = point;
    }
    if (whole.empty() && fraction.empty())
        return 0.0;
    int exponent = 0;
    if (i + 1 < t.size() && (t[i] == 'e' || t[i] == 'E' || t[i] == 'd' || t[i] == 'D') && isDigit(t[i + 1])) {
        ++i;
        exponent = exponentValue(digitsFrom());
    }
    const auto value = convert(false, whole, fraction, exponent);
    if (!value) {
        constexpr std::size_t shownLength = 40;
        raise(ErrorKind::Overflow,
              word.size() > shownLength ? std::string(word.substr(0, shownLength)) + "..." : std::string(word));
    }
    return *value;
}

} // namespace runtime

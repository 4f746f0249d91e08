// Pattern formatting: a number written as a format pattern asks.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "runtime/decimal_digits.h"
#include "runtime/number_text.h"

namespace runtime {

namespace {

using decimal::Decimal;
using decimal::exponentText;
using decimal::roundToDecimals;
using decimal::roundToSignificant;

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

// The first pass: each token's role from the part of the number it stands
// in, and the counts of placeholders, percent signs and exponent digits.
class RolePass {
public:
    explicit RolePass(Layout& layout) : m_layout(layout) {}

    void run()
    {
        const auto& tokens = m_layout.tokens;
        for (std::size_t i = 0; i < tokens.size(); ++i)
            m_layout.roles[i] = roleOf(i, tokens[i]);
    }

private:
    enum class Part { Integer, Fraction, Exponent, After };

    Role roleOf(std::size_t i, const Token& t)
    {
        switch (t.kind) {
        case TokenKind::Literal:
            endExponent();
            return Role::Literal;
        case TokenKind::Digit:
            return digitRole(i, t);
        case TokenKind::Point:
            return pointRole();
        case TokenKind::Comma:
            return commaRole();
        case TokenKind::Percent:
            ++m_layout.percentCount;
            endExponent();
            return Role::Percent;
        case TokenKind::Exponent:
            return exponentRole();
        }
        return Role::Literal;
    }

    // Anything but an exponent digit ends the exponent's digits.
    void endExponent()
    {
        if (m_part == Part::Exponent)
            m_part = Part::After;
    }

    Role digitRole(std::size_t i, const Token& t)
    {
        switch (m_part) {
        case Part::Integer:
            if (m_layout.integerDigits == 0)
                m_layout.firstInteger = i;
            m_layout.lastInteger = i;
            ++m_layout.integerDigits;
            return Role::Integer;
        case Part::Fraction:
            ++m_layout.fractionDigits;
            if (t.zero)
                m_layout.minimumFractionDigits = m_layout.fractionDigits;
            return Role::Fraction;
        case Part::Exponent:
            if (t.zero)
                ++m_layout.exponentMinimumDigits;
            return Role::ExponentDigit;
        case Part::After:
            break;
        }
        return Role::Literal;
    }

    Role pointRole()
    {
        if (m_part != Part::Integer) {
            endExponent();
            return Role::Literal;
        }
        m_layout.hasPoint = true;
        m_part = Part::Fraction;
        return Role::Point;
    }

    // Grouping or scaling: sorted out by the comma pass, once all
    // placeholders are known. A comma before any digit is text.
    Role commaRole()
    {
        const bool amongDigits = (m_part == Part::Integer && m_layout.integerDigits > 0) || m_part == Part::Fraction;
        endExponent();
        return amongDigits ? Role::Scaling : Role::Literal;
    }

    Role exponentRole()
    {
        if (m_part != Part::Integer && m_part != Part::Fraction)
            return Role::Literal;
        m_layout.scientific = true;
        m_part = Part::Exponent;
        return Role::Exponent;
    }

    Layout& m_layout;
    Part m_part = Part::Integer;
};

// A comma between two integer placeholders asks for grouping; a comma that
// ends the integer or the fraction digits (before the point, or after the
// last placeholder) scales the value down by a thousand; any other comma
// among the fraction digits means nothing.
void sortOutCommas(Layout& layout)
{
    auto& roles = layout.roles;
    std::size_t point = roles.size();
    std::size_t lastFraction = 0;
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] == Role::Point)
            point = i;
        if (roles[i] == Role::Fraction)
            lastFraction = i;
    }
    for (std::size_t i = 0; i < roles.size(); ++i) {
        if (roles[i] != Role::Scaling)
            continue;
        if (i < point) {
            if (layout.integerDigits > 0 && i < layout.lastInteger) {
                roles[i] = Role::Grouping;
                layout.grouping = true;
            } else {
                ++layout.scalingCount;
            }
        } else if (i > lastFraction) {
            ++layout.scalingCount;
        } else {
            roles[i] = Role::Ignored;
        }
    }
}

// The integer placeholders from the leftmost '0' on are always shown.
int minimumIntegerDigitsOf(const Layout& layout)
{
    int fromLeftmostZero = 0;
    bool zeroSeen = false;
    for (std::size_t i = 0; i < layout.tokens.size(); ++i) {
        if (layout.roles[i] != Role::Integer)
            continue;
        if (layout.tokens[i].zero)
            zeroSeen = true;
        if (zeroSeen)
            ++fromLeftmostZero;
    }
    return fromLeftmostZero;
}

Layout layoutOf(std::string_view section)
{
    Layout layout;
    layout.tokens = tokenize(section);
    layout.roles.assign(layout.tokens.size(), Role::Literal);
    RolePass(layout).run();
    sortOutCommas(layout);
    layout.minimumIntegerDigits = minimumIntegerDigitsOf(layout);
    // Scientific notation shows no grouping.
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

} // namespace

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
    const Decimal d = decimal::decimalOf(v);
    bool allZero = false;
    std::string text = formatter.format(d, allZero);
    // A negative value whose shown digits are all zero is written without
    // its minus sign.
    if (signShown && d.negative && !allZero)
        text.insert(text.begin(), '-');
    return text;
}

} // namespace runtime

#include "chart/formula/formula_compiler.h"

#include "runtime/error.h"

#include <array>
#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace chart {

namespace {

using runtime::ErrorKind;

// "pi" is the 15-digit literal and "e" has six decimals; curves drawn with
// them must come out as they always have, so neither is the exact constant.
constexpr double kPi = 3.14159265358979;
constexpr double kE = 2.718282;

// The grammar recurses once per "(" and per function, so a deep enough text
// would exhaust the native stack. No formula that fits the 201 evaluation
// levels needs anything near this, yet a chain of signs, groups or functions
// such as '-(-(-(...)))' or 'sin sin sin ...' nests without stacking vectors,
// so the bound leaves room for those; it stays well inside an 8 MB stack even
// with the address sanitizer's larger frames.
constexpr int kMaxNesting = 2000;

constexpr std::string_view kRespacingDelimiters = "*/+-%^()";

char lowerAscii(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool hasUpperAscii(std::string_view text) noexcept
{
    for (const char c : text)
        if (c >= 'A' && c <= 'Z')
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// Scanner

// A set of delimiter characters, looked up by character code.
class DelimiterSet {
public:
    constexpr explicit DelimiterSet(std::string_view characters) noexcept
    {
        for (const char c : characters)
            m_Member[static_cast<unsigned char>(c)] = true;
    }
    constexpr bool contains(char c) const noexcept { return m_Member[static_cast<unsigned char>(c)]; }

private:
    std::array<bool, 256> m_Member{};
};

constexpr DelimiterSet kRespacing(kRespacingDelimiters);
constexpr DelimiterSet kNoDelimiters({});

// The token is a view of the scanned text: a token's characters always stand
// side by side there, because a blank ends it. It is not lower-cased; the
// respacing lower-cases what it copies, so the later passes read lower-case
// text only.
struct ScanResult {
    bool found = false;
    std::string_view token;
    std::string_view delimiter;
};

class Scanner {
public:
    Scanner(std::string_view text, const DelimiterSet& delimiters) noexcept
        : m_Text(text), m_Delimiters(delimiters)
    {
    }

    std::size_t textSize() const noexcept { return m_Text.size(); }
    ScanResult NextToken() noexcept;
    // The same scan for a scanner without delimiters, where a token is the
    // next run of characters other than blanks.
    ScanResult NextWord() noexcept;

private:
    enum class ScanState { NoTokenYet, InToken, BlanksAfterToken };

    // Only the blank separates: a tab or a comma is part of a word.
    static bool isBlank(char c) noexcept { return c == ' '; }

    std::string_view m_Text;
    const DelimiterSet& m_Delimiters;
    std::size_t m_Position = 0;
};

ScanResult Scanner::NextToken() noexcept
{
    ScanResult result;
    result.found = m_Position < m_Text.size();
    ScanState state = ScanState::NoTokenYet;
    std::size_t tokenStart = 0;
    std::size_t tokenEnd = 0;
    while (m_Position < m_Text.size()) {
        const char c = m_Text[m_Position];
        if (m_Delimiters.contains(c)) {
            result.delimiter = m_Text.substr(m_Position, 1);
            ++m_Position;
            break;
        }
        if (isBlank(c)) {
            if (state == ScanState::InToken)
                state = ScanState::BlanksAfterToken;
            ++m_Position;
            continue;
        }
        // The next word starts here; leave it for the next call.
        if (state == ScanState::BlanksAfterToken)
            break;
        if (state == ScanState::NoTokenYet)
            tokenStart = m_Position;
        state = ScanState::InToken;
        ++m_Position;
        tokenEnd = m_Position;
    }
    if (state != ScanState::NoTokenYet)
        result.token = m_Text.substr(tokenStart, tokenEnd - tokenStart);
    return result;
}

ScanResult Scanner::NextWord() noexcept
{
    ScanResult result;
    result.found = m_Position < m_Text.size();
    while (m_Position < m_Text.size() && isBlank(m_Text[m_Position]))
        ++m_Position;
    const std::size_t start = m_Position;
    while (m_Position < m_Text.size() && !isBlank(m_Text[m_Position]))
        ++m_Position;
    result.token = m_Text.substr(start, m_Position - start);
    while (m_Position < m_Text.size() && isBlank(m_Text[m_Position]))
        ++m_Position;
    return result;
}

// ---------------------------------------------------------------------------
// Compiling: respacing, then the three grammar levels

// Every word and every delimiter character followed by exactly one blank, so
// that the parser can split on blanks alone.
std::string Respace(std::string_view formula)
{
    Scanner scanner(formula, kRespacing);
    std::string spaced;
    spaced.reserve(2 * formula.size() + 1);
    for (ScanResult r = scanner.NextToken(); r.found; r = scanner.NextToken()) {
        if (!r.token.empty()) {
            for (const char c : r.token)
                spaced += lowerAscii(c);
            spaced += ' ';
        }
        if (!r.delimiter.empty())
            spaced.append(r.delimiter).append(1, ' ');
    }
    return spaced;
}

// The function's name as a view of a static text, so that the recursive
// grammar levels keep no strings of their own on the native stack; empty for
// a word that names no function.
std::string_view functionName(std::string_view word) noexcept
{
    for (std::string_view name : {"sin", "cos", "tan", "atn", "exp", "log"})
        if (word == name)
            return name;
    return {};
}

// The operator word as a view of a static text (see functionName).
std::string_view operatorText(std::string_view word) noexcept
{
    for (std::string_view op : {"+", "-", "*", "/", "%", "^"})
        if (word == op)
            return op;
    return {};
}

bool isMultiplicative(std::string_view word) noexcept
{
    return word == "/" || word == "*" || word == "%" || word == "^";
}

// Grammar (one sign per factor, binding tighter than every operator):
//   expression := term { ("+" | "-") term }
//   term       := factor { ("*" | "/" | "%" | "^") factor }
//   factor     := [ "-" | "+" ] ( "(" expression [ ")" ] | function factor | word )
// A negated group is written as its items followed by '-1 * ', which negates
// the group's value once as a whole (and, like any operand, takes a level of
// the evaluation stack while it waits).
Step DecodeWord(std::string_view word);
Step DecodeOperand(bool negate, std::string_view word);

// The parser writes the postfix text, or, for a run, the steps that decoding
// that text would give, item by item: every item is one word of the text
// (tokens hold no blanks), and an empty item is no word.
class Parser {
public:
    // spaced is the respacing's lower-case text.
    explicit Parser(std::string_view spaced) : m_Scanner(spaced, kNoDelimiters) { Advance(); }

    std::string Compile()
    {
        m_Postfix.reserve(2 * m_Scanner.textSize() + 1);
        ParseExpression();
        return std::move(m_Postfix);
    }

    void CompileInto(std::vector<Step>& program)
    {
        program.clear();
        m_Program = &program;
        ParseExpression();
    }

private:
    void Advance() { m_Token = m_Scanner.NextWord().token; }
    void Append(std::string_view item)
    {
        if (!m_Program)
            m_Postfix.append(item).append(1, ' ');
        else if (!item.empty())
            m_Program->push_back(DecodeWord(item));
    }
    void AppendSigned(bool negated, std::string_view item)
    {
        if (!negated) {
            Append(item);
        } else if (!m_Program) {
            m_Postfix += '-';
            Append(item);
        } else {
            // The word is "-" followed by the item: the operator "-" alone,
            // else the negated operand.
            m_Program->push_back(item.empty() ? Step{Op::Subtract, false, 0.0, {}} : DecodeOperand(true, item));
        }
    }

    void ParseExpression();
    void ParseTerm();
    void ParseFactor();

    Scanner m_Scanner;
    std::string_view m_Token;
    std::string m_Postfix;
    std::vector<Step>* m_Program = nullptr;
    int m_Nesting = 0;
};

class NestingGuard {
public:
    explicit NestingGuard(int& nesting) : m_Nesting(nesting)
    {
        if (m_Nesting >= kMaxNesting)
            runtime::raise(ErrorKind::OutOfRange, "formula nested deeper than " + std::to_string(kMaxNesting));
        ++m_Nesting;
    }
    ~NestingGuard() { --m_Nesting; }
    NestingGuard(const NestingGuard&) = delete;
    NestingGuard& operator=(const NestingGuard&) = delete;

private:
    int& m_Nesting;
};

void Parser::ParseExpression()
{
    ParseTerm();
    while (m_Token == "+" || m_Token == "-") {
        const std::string_view op = operatorText(m_Token);
        Advance();
        ParseTerm();
        Append(op);
    }
}

void Parser::ParseTerm()
{
    ParseFactor();
    while (isMultiplicative(m_Token)) {
        const std::string_view op = operatorText(m_Token);
        Advance();
        ParseFactor();
        Append(op);
    }
}

void Parser::ParseFactor()
{
    const NestingGuard guard(m_Nesting);
    bool negated = false;
    if (m_Token == "-" || m_Token == "+") {
        negated = m_Token == "-";
        Advance();
    }
    if (m_Token == "(") {
        Advance();
        ParseExpression();
        if (m_Token == ")")
            Advance();
        if (negated) {
            Append("-1");
            Append("*");
        }
    } else if (const std::string_view name = functionName(m_Token); !name.empty()) {
        Advance();
        ParseFactor();
        AppendSigned(negated, name);
    } else {
        // Any word lands here, an operator character, ")" and the empty
        // word at the end of the text included.
        AppendSigned(negated, m_Token);
        Advance();
    }
}

// ---------------------------------------------------------------------------
// The decoded program: one step per postfix word

std::optional<Op> operatorOf(std::string_view word) noexcept
{
    if (word.size() != 1)
        return std::nullopt;
    switch (word.front()) {
    case '+': return Op::Add;
    case '-': return Op::Subtract;
    case '*': return Op::Multiply;
    case '/': return Op::Divide;
    case '%': return Op::Modulo;
    case '^': return Op::Power;
    default: return std::nullopt;
    }
}

std::optional<Op> functionOf(std::string_view word) noexcept
{
    if (word == "sin") return Op::Sin;
    if (word == "cos") return Op::Cos;
    if (word == "tan") return Op::Tan;
    if (word == "atn") return Op::Atn;
    if (word == "exp") return Op::Exp;
    if (word == "log") return Op::Log;
    return std::nullopt;
}

// The value of a word that is a plain decimal number (digits with at most one
// point, a digit after the point, short enough that it cannot overflow),
// read once here instead of every time the step runs. It is the value that
// reading the word when the step runs would give: both are the correctly
// rounded double of the same decimal number.
std::optional<double> plainDecimalValue(std::string_view word) noexcept
{
    constexpr std::size_t kLongestPlainWord = 24;
    if (word.empty() || word.size() > kLongestPlainWord)
        return std::nullopt;
    const std::size_t point = word.find('.');
    if (point != std::string_view::npos && point + 1 == word.size())
        return std::nullopt;
    for (std::size_t i = 0; i < word.size(); ++i)
        if (i != point && (word[i] < '0' || word[i] > '9'))
            return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (error != std::errc() || end != word.data() + word.size())
        return std::nullopt;
    return value;
}

// Operators are known by their text alone, so an operator character that the
// parser placed as an operand acts as that operator here.
Step DecodeWord(std::string_view word)
{
    if (const auto op = operatorOf(word))
        return {*op, false, 0.0, {}};
    const bool negate = !word.empty() && word.front() == '-';
    if (negate)
        word.remove_prefix(1);
    return DecodeOperand(negate, word);
}

// A word that is no operator, without its one leading "-" (negate).
Step DecodeOperand(bool negate, std::string_view word)
{
    if (const auto function = functionOf(word))
        return {*function, negate, 0.0, {}};
    if (word == "pi")
        return {Op::PushConstant, negate, kPi, {}};
    if (word == "e")
        return {Op::PushConstant, negate, kE, {}};
    if (word == "x")
        return {Op::PushX, negate, 0.0, {}};
    if (const auto value = plainDecimalValue(word))
        return {Op::PushConstant, negate, *value, {}};
    // Anything else is read when the step runs, where a number too large
    // for a double raises its overflow in the order of the steps.
    return {Op::PushNumber, negate, 0.0, std::string(word)};
}

} // namespace

void DecodeProgram(std::string_view postfix, std::vector<Step>& program)
{
    program.clear();
    Scanner scanner(postfix, kNoDelimiters);
    std::string lowered;
    for (ScanResult r = scanner.NextWord(); r.found; r = scanner.NextWord()) {
        // An empty word appears only when the whole text is blanks (the empty
        // formula); as an operand it would read as 0, which is also what
        // popping the empty stack gives.
        if (r.token.empty())
            continue;
        // The compiler's postfix text is lower-case already; a text from
        // elsewhere is read the same way.
        if (hasUpperAscii(r.token)) {
            lowered.clear();
            for (const char c : r.token)
                lowered += lowerAscii(c);
            program.push_back(DecodeWord(lowered));
        } else {
            program.push_back(DecodeWord(r.token));
        }
    }
}

std::string CompileFormula(std::string_view formula)
{
    return Parser(Respace(formula)).Compile();
}

void CompileProgram(std::string_view formula, std::vector<Step>& program)
{
    Parser(Respace(formula)).CompileInto(program);
}

} // namespace chart

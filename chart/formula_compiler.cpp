#include "chart/formula_compiler.h"

#include "runtime/error.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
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

// ---------------------------------------------------------------------------
// Scanner

struct ScanResult {
    bool found = false;
    std::string token;
    std::string delimiter;
};

class Scanner {
public:
    Scanner(std::string_view text, std::string_view delimiters) noexcept
        : m_Text(text), m_Delimiters(delimiters)
    {
    }

    ScanResult NextToken();

private:
    enum class ScanState { NoTokenYet, InToken, BlanksAfterToken };

    bool isDelimiter(char c) const noexcept { return m_Delimiters.find(c) != std::string_view::npos; }
    // Only the blank separates: a tab or a comma is part of a word.
    static bool isBlank(char c) noexcept { return c == ' '; }

    std::string_view m_Text;
    std::string_view m_Delimiters;
    std::size_t m_Position = 0;
};

ScanResult Scanner::NextToken()
{
    ScanResult result;
    result.found = m_Position < m_Text.size();
    ScanState state = ScanState::NoTokenYet;
    while (m_Position < m_Text.size()) {
        const char c = m_Text[m_Position];
        if (isDelimiter(c)) {
            ++m_Position;
            result.delimiter.assign(1, c);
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
        state = ScanState::InToken;
        result.token += lowerAscii(c);
        ++m_Position;
    }
    return result;
}

// ---------------------------------------------------------------------------
// Compiling: respacing, then the three grammar levels

// Every word and every delimiter character followed by exactly one blank, so
// that the parser can split on blanks alone.
std::string Respace(std::string_view formula)
{
    Scanner scanner(formula, kRespacingDelimiters);
    std::string spaced;
    spaced.reserve(2 * formula.size());
    for (ScanResult r = scanner.NextToken(); r.found; r = scanner.NextToken()) {
        if (!r.token.empty())
            spaced.append(r.token).append(1, ' ');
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
class Parser {
public:
    explicit Parser(std::string_view spaced) : m_Scanner(spaced, {}) { Advance(); }

    std::string Compile()
    {
        ParseExpression();
        return std::move(m_Postfix);
    }

private:
    void Advance() { m_Token = m_Scanner.NextToken().token; }
    void Append(std::string_view item) { m_Postfix.append(item).append(1, ' '); }
    void AppendSigned(bool negated, std::string_view item)
    {
        if (negated)
            m_Postfix += '-';
        Append(item);
    }

    void ParseExpression();
    void ParseTerm();
    void ParseFactor();

    Scanner m_Scanner;
    std::string m_Token;
    std::string m_Postfix;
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

// Operators are known by their text alone, so an operator character that the
// parser placed as an operand acts as that operator here.
Step DecodeWord(std::string_view word)
{
    if (const auto op = operatorOf(word))
        return {*op, false, 0.0, {}};
    const bool negate = !word.empty() && word.front() == '-';
    if (negate)
        word.remove_prefix(1);
    if (const auto function = functionOf(word))
        return {*function, negate, 0.0, {}};
    if (word == "pi")
        return {Op::PushConstant, negate, kPi, {}};
    if (word == "e")
        return {Op::PushConstant, negate, kE, {}};
    if (word == "x")
        return {Op::PushX, negate, 0.0, {}};
    return {Op::PushNumber, negate, 0.0, std::string(word)};
}

} // namespace

void DecodeProgram(std::string_view postfix, std::vector<Step>& program)
{
    program.clear();
    Scanner scanner(postfix, {});
    for (ScanResult r = scanner.NextToken(); r.found; r = scanner.NextToken()) {
        // An empty word appears only when the whole text is blanks (the empty
        // formula); as an operand it would read as 0, which is also what
        // popping the empty stack gives.
        if (!r.token.empty())
            program.push_back(DecodeWord(r.token));
    }
}

std::string CompileFormula(std::string_view formula)
{
    return Parser(Respace(formula)).Compile();
}

} // namespace chart

#include "automation/property_bag.h"

#include <charconv>
#include <cmath>

#include "automation/text_escape.h"
#include "automation/type_description.h"

namespace automation {

namespace {

using runtime::ErrorKind;

bool storable(VarType type) noexcept
{
    return type == VarType::I2 || type == VarType::I4 || type == VarType::R8 || type == VarType::Bool
           || type == VarType::BStr;
}

void checkKey(std::string_view key)
{
    const bool bad = key.empty() || key.front() == '#' || isBlank(key.front()) || isBlank(key.back())
                     || key.find_first_of("=\n\r") != std::string_view::npos;
    if (bad)
        runtime::raise(ErrorKind::InvalidArgument, "not a property key: \"" + std::string(key) + "\"");
}

// The index key: keys match as namesEqual compares them, ASCII letters
// without regard to case.
std::string folded(std::string_view key)
{
    std::string out(key);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// The next line of text and the rest after its end (LF, CR LF or a lone CR).
std::pair<std::string_view, std::string_view> splitLine(std::string_view text)
{
    const auto end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return {text, {}};
    const std::size_t endLength = text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    return {text.substr(0, end), text.substr(end + endLength)};
}

std::string doubleText(double v)
{
    char digits[32];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    (void)ec;  // the shortest form of any double fits in 32 characters
    return std::string(digits, end);
}

std::string valueText(const Variant& v)
{
    switch (v.type()) {
    case VarType::I2:
        return "i2:" + std::to_string(v.i2());
    case VarType::I4:
        return "i4:" + std::to_string(v.i4());
    case VarType::R8:
        return "r8:" + doubleText(v.r8());
    case VarType::Bool:
        return v.boolValue() != runtime::VFalse ? "bool:true" : "bool:false";
    default:
        return "str:" + escapeText(v.bstr());
    }
}

// from_chars reads "inf" and "nan" but no leading '+'; the text form never
// writes one, so a '+' is malformed like any other stray character.
std::optional<Variant> parseValue(std::string_view type, std::string_view value)
{
    if (type == "str") {
        if (auto text = unescapeText(value))
            return Variant(std::move(*text));
        return std::nullopt;
    }
    value = trimmed(value);
    if (type == "i2") {
        if (const auto n = numberIn<std::int16_t>(value))
            return Variant(*n);
    } else if (type == "i4") {
        if (const auto n = numberIn<std::int32_t>(value))
            return Variant(*n);
    } else if (type == "r8") {
        if (const auto n = numberIn<double>(value))
            return Variant(*n);
    } else if (type == "bool") {
        if (namesEqual(value, "true"))
            return Variant::boolean(true);
        if (namesEqual(value, "false"))
            return Variant::boolean(false);
    }
    return std::nullopt;
}

[[noreturn]] void malformed(std::size_t line, const std::string& what)
{
    runtime::raise(ErrorKind::InvalidArgument, "property bag line " + std::to_string(line) + ": " + what);
}

} // namespace

Variant PropertyBag::read(std::string_view key, VarType type, const Variant& def) const
{
    const Variant* stored = lookUp(key);
    if (!stored)
        return def.coerce(type);
    try {
        return stored->coerce(type);
    } catch (const runtime::RuntimeError& error) {
        // The key is what the host's user needs to find the bad setting.
        std::string detail = "property \"" + std::string(key) + "\"";
        if (!error.detail().empty())
            detail += ": " + error.detail();
        throw runtime::RuntimeError(error.kind(), std::move(detail));
    }
}

bool PropertyBag::contains(std::string_view key) const
{
    return lookUp(key) != nullptr;
}

std::optional<Variant> PropertyBag::find(std::string_view key) const
{
    if (const Variant* stored = lookUp(key))
        return *stored;
    return std::nullopt;
}

const Variant* PropertyBag::lookUp(std::string_view key) const
{
    const auto found = m_positions.find(folded(key));
    return found == m_positions.end() ? nullptr : &m_entries[found->second].second;
}

void PropertyBag::eraseEntry(std::string_view key)
{
    const auto found = m_positions.find(folded(key));
    if (found == m_positions.end())
        return;
    const std::size_t position = found->second;
    m_positions.erase(found);
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(position));
    for (auto& [name, later] : m_positions)
        if (later > position)
            --later;
}

void PropertyBag::write(std::string_view key, const Variant& value, const Variant& def)
{
    checkKey(key);
    if (valuesEqual(value, def)) {
        eraseEntry(key);
        return;
    }
    set(key, value.deref());
}

void PropertyBag::set(std::string_view key, Variant value)
{
    checkKey(key);
    Variant stored = value.deref();
    if (!storable(stored.type()))
        runtime::raise(ErrorKind::InvalidArgument, "property \"" + std::string(key) + "\" cannot hold a value of type "
                                                       + varTypeName(stored.type()));
    const auto [position, added] = m_positions.try_emplace(folded(key), m_entries.size());
    if (!added) {
        m_entries[position->second].second = std::move(stored);
        return;
    }
    m_entries.emplace_back(std::string(key), std::move(stored));
}

std::string PropertyBag::toText() const
{
    std::string text;
    for (const auto& [name, value] : m_entries) {
        text += name;
        text += " = ";
        text += valueText(value);
        text += '\n';
    }
    return text;
}

PropertyBag PropertyBag::fromText(std::string_view text)
{
    PropertyBag bag;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        const auto [line, rest] = splitLine(text);
        text = rest;
        ++lineNumber;
        const std::string_view content = trimmed(line);
        if (content.empty() || content.front() == '#')
            continue;
        const auto equals = line.find('=');
        const auto colon = equals == std::string_view::npos ? equals : line.find(':', equals);
        if (colon == std::string_view::npos)
            malformed(lineNumber, "expected <key> = <type>:<value>");
        const std::string_view key = trimmed(line.substr(0, equals));
        const std::string_view type = trimmed(line.substr(equals + 1, colon - equals - 1));
        if (key.empty())
            malformed(lineNumber, "no key before '='");
        if (bag.contains(key))
            malformed(lineNumber, "key \"" + std::string(key) + "\" appears twice");
        auto value = parseValue(type, line.substr(colon + 1));
        if (!value)
            malformed(lineNumber, "not a value of type " + std::string(type) + ": " + std::string(line.substr(colon + 1)));
        bag.set(key, std::move(*value));
    }
    return bag;
}

} // namespace automation

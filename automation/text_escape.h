#pragma once
/// @file
/// What the line-based text forms (registry, property bags) share: the
/// escapes that keep a value on one line, blank trimming and exact number
/// reading.

#include <charconv>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace automation {

/// `\\`, `\n`, `\r` and `\t` for backslash, line feed, carriage return and tab.
std::string escapeText(std::string_view text);
/// The inverse; nullopt for a backslash before any other character or at the
/// end.
std::optional<std::string> unescapeText(std::string_view text);

/// text in double quotes, as messages show a file (a path converts), a
/// class or a key.
std::string quotedText(const std::string& text);

/// A space or a tab: the blanks allowed around keys and values.
constexpr bool isBlank(char c) noexcept
{
    return c == ' ' || c == '\t';
}

/// text without its leading and trailing blanks.
std::string_view trimmed(std::string_view text) noexcept;

/// The number that is the whole of text, in the locale-independent form of
/// std::from_chars; nullopt for anything else (also for a leading '+' or a
/// blank, which the text forms never write).
template <class Number>
std::optional<Number> numberIn(std::string_view text) noexcept
{
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace automation

#pragma once
// The escapes of the line-based text forms (registry, property bags): a
// value never spans lines.

#include <optional>
#include <string>
#include <string_view>

namespace automation {

// \\, \n, \r and \t for backslash, line feed, carriage return and tab.
std::string escapeText(std::string_view text);
// The inverse; nullopt for a backslash before any other character or at the
// end.
std::optional<std::string> unescapeText(std::string_view text);

} // namespace automation

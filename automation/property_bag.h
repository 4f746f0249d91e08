#pragma once
/// @file
/// Property bags: the named values in which a host keeps a control's saved
/// settings.
///
/// Rules: keys match without regard to letter case; reading a key that is
/// missing yields the default passed with the read; the value read is
/// converted to the type asked (type mismatch at that key when it cannot
/// be); writing passes value and default and stores nothing when they are
/// equal (a double -10.0 equals the integer default -10).
///
/// Text form, one key per line, UTF-8:
///     key = type:value
/// with type one of i2, i4, r8, bool, str; doubles in the shortest form
/// that reads back as the same double (locale-independent, "inf", "-inf" and
/// "nan" included); booleans as true / false; texts with `\\`, `\n`, `\r` and `\t`
/// escaped, everything after the colon up to the line end being the text.
/// Lines end in LF, CR LF or a lone CR. Blank lines and lines starting with
/// '#' are ignored. Keys are not empty
/// and hold no '=', line break or leading or trailing blank, and do not start
/// with '#' or repeat; set() refuses such keys and values of any other type
/// (invalid argument).

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "automation/variant.h"

namespace automation {

/// The saved settings of a control: keys (case-blind) with typed values, in
/// the order first written, and their text form.
class PropertyBag {
public:
    /// The value stored under key (case-blind), converted to type; def
    /// converted to type when the key is absent.
    Variant read(std::string_view key, VarType type, const Variant& def) const;
    /// Whether a value is stored under key (case-blind).
    bool contains(std::string_view key) const;
    /// The value stored under key, as stored; none when absent.
    std::optional<Variant> find(std::string_view key) const;

    /// Stores value under key unless it equals def; a stored key that now
    /// equals its default is removed.
    void write(std::string_view key, const Variant& value, const Variant& def);
    /// Stores unconditionally (hosts use it for their own keys such as the extent).
    void set(std::string_view key, Variant value);

    /// Every key and value, in the order first written.
    const std::vector<std::pair<std::string, Variant>>& entries() const noexcept { return m_entries; }
    /// Whether nothing is stored.
    bool empty() const noexcept { return m_entries.empty(); }

    /// The text form above, which fromText reads back.
    std::string toText() const;
    /// Parses the text form in time linear in its length; a malformed line
    /// is an invalid-argument error naming the line.
    static PropertyBag fromText(std::string_view text);

private:
    const Variant* lookUp(std::string_view key) const;
    void eraseEntry(std::string_view key);

    std::vector<std::pair<std::string, Variant>> m_entries;  ///< in order of first write
    /// Case-folded key -> position in m_entries, so that a bag of many keys
    /// is still read and built in linear time.
    std::unordered_map<std::string, std::size_t> m_positions;
};

} // namespace automation

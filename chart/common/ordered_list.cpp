#include "chart/common/ordered_list.h"

namespace chart {
namespace {

// The lower-case partner of a capital whose code point takes two UTF-8
// bytes; the code point itself when it has none we know of. Partners stay
// within two bytes, so the text keeps its length.
char32_t LowerTwoByteLetter(char32_t c)
{
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7)   // Latin-1 capitals (not the multiplication sign)
        return c + 0x20;
    if (c >= 0x391 && c <= 0x3A9 && c != 0x3A2) // Greek capitals
        return c + 0x20;
    if (c >= 0x400 && c <= 0x40F)               // Cyrillic capitals with marks (Ё, Ђ, ...)
        return c + 0x50;
    if (c >= 0x410 && c <= 0x42F)               // Cyrillic А to Я
        return c + 0x20;
    return c;
}

} // namespace

std::string FoldKey(std::string_view name)
{
    std::string folded;
    folded.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto byte = static_cast<unsigned char>(name[i]);
        if (byte >= 'A' && byte <= 'Z') {
            folded.push_back(static_cast<char>(byte - 'A' + 'a'));
            continue;
        }
        const bool twoByteLead = (byte & 0xE0) == 0xC0;
        if (twoByteLead && i + 1 < name.size() && (static_cast<unsigned char>(name[i + 1]) & 0xC0) == 0x80) {
            const char32_t code = (char32_t{byte} & 0x1F) << 6 | (char32_t{static_cast<unsigned char>(name[i + 1])} & 0x3F);
            const char32_t lower = LowerTwoByteLetter(code);
            folded.push_back(static_cast<char>(0xC0 | (lower >> 6)));
            folded.push_back(static_cast<char>(0x80 | (lower & 0x3F)));
            ++i;
            continue;
        }
        folded.push_back(static_cast<char>(byte));
    }
    return folded;
}

std::optional<std::string> ListKeys::admit(std::optional<std::string_view> key) const
{
    std::optional<std::string> folded;
    if (key) {
        folded = FoldKey(*key);
        if (indexOfKey(*folded))
            runtime::raise(runtime::ErrorKind::DuplicateKey, std::string(*key));
    }
    if (m_keys.size() >= kMaxCount)
        runtime::raise(runtime::ErrorKind::Overflow, "the list holds the most elements it can number");
    return folded;
}

std::size_t ListKeys::indexOfPosition(std::int32_t position) const
{
    if (position < 1 || static_cast<std::size_t>(position) > m_keys.size())
        runtime::raise(runtime::ErrorKind::PositionOutOfRange, std::to_string(position));
    return static_cast<std::size_t>(position - 1);
}

std::optional<std::size_t> ListKeys::indexOfKey(const std::string& folded) const
{
    for (std::size_t i = 0; i < m_keys.size(); ++i)
        if (m_keys[i] == folded)
            return i;
    return std::nullopt;
}

std::size_t ListKeys::indexOfName(std::string_view key) const
{
    if (auto index = indexOfKey(FoldKey(key)))
        return *index;
    runtime::raise(runtime::ErrorKind::NoSuchElement, std::string(key));
}

std::size_t ListKeys::indexOf(const automation::Variant& keyOrPosition) const
{
    const automation::Variant& which = keyOrPosition.deref();
    if (which.type() == automation::VarType::BStr)
        return indexOfName(which.bstr());
    return indexOfPosition(which.toI4());
}

} // namespace chart

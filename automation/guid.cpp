#include "automation/guid.h"

#include "runtime/error.h"

namespace automation {

namespace {

constexpr int hexValue(char c) noexcept
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Reads `digits` hex digits at text[pos]; nullopt on any other character.
std::optional<std::uint32_t> readHex(std::string_view text, std::size_t pos, std::size_t digits)
{
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const int d = hexValue(text[pos + i]);
        if (d < 0)
            return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(d);
    }
    return value;
}

void appendHex(std::string& out, std::uint32_t value, int digits)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4)
        out += kDigits[(value >> shift) & 0xF];
}

} // namespace

std::optional<Guid> Guid::parse(std::string_view text)
{
    // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
    if (text.size() != 38 || text.front() != '{' || text.back() != '}' || text[9] != '-' || text[14] != '-'
        || text[19] != '-' || text[24] != '-')
        return std::nullopt;
    Guid g;
    const auto d1 = readHex(text, 1, 8);
    const auto d2 = readHex(text, 10, 4);
    const auto d3 = readHex(text, 15, 4);
    if (!d1 || !d2 || !d3)
        return std::nullopt;
    g.data1 = *d1;
    g.data2 = static_cast<std::uint16_t>(*d2);
    g.data3 = static_cast<std::uint16_t>(*d3);
    static constexpr std::size_t kByteOffsets[8] = {20, 22, 25, 27, 29, 31, 33, 35};
    for (std::size_t i = 0; i < 8; ++i) {
        const auto b = readHex(text, kByteOffsets[i], 2);
        if (!b)
            return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(*b);
    }
    return g;
}

std::string Guid::toString() const
{
    std::string out;
    out.reserve(38);
    out += '{';
    appendHex(out, data1, 8);
    out += '-';
    appendHex(out, data2, 4);
    out += '-';
    appendHex(out, data3, 4);
    out += '-';
    for (std::size_t i = 0; i < 8; ++i) {
        if (i == 2)
            out += '-';
        appendHex(out, data4[i], 2);
    }
    out += '}';
    return out;
}

Guid guidOf(std::string_view text)
{
    if (auto g = Guid::parse(text))
        return *g;
    runtime::raise(runtime::ErrorKind::InvalidArgument, "not a GUID: " + std::string(text));
}

} // namespace automation

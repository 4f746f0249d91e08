#pragma once
// Fonts as windows and controls describe them. The families the windows
// were designed with are not on our platform; substituteFamily picks the
// installed family that stands in for each (sizes and styles are kept).
// Texts are Unicode throughout, so the character set only travels along
// and the symbol font shows Ω and ° from their own code points.

#include <string>
#include <string_view>

namespace toolkit {

inline constexpr int AnsiCharset = 0;
inline constexpr int SymbolCharset = 2;
inline constexpr int CyrillicCharset = 204;

struct Font {
    std::string name = "MS Sans Serif";
    double size = 8.25;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int charset = AnsiCharset;

    friend bool operator==(const Font&, const Font&) = default;
};

// The installed family used for a designed family name; unknown names are
// passed on unchanged and left to fontconfig.
std::string substituteFamily(std::string_view designedName);

} // namespace toolkit

#include "calculator/band_csv.h"

#include <array>
#include <charconv>
#include <cmath>

namespace calculator {

namespace {

const std::array<const char*, 8> kColumnTitles{
    "Частота, МГц", "КСВ", "Обратные потери, дБ", "|Γ|", "R, Ω", "X, Ω", "|Z|, Ω", "Фаза Γ, °",
};

// A cell holding the delimiter or a quote is quoted, its quotes doubled.
void appendCell(std::string& out, const std::string& cell, char delimiter)
{
    if (cell.find_first_of(std::string{delimiter, '"', '\r', '\n'}) == std::string::npos) {
        out += cell;
        return;
    }
    out += '"';
    for (const char c : cell) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
}

// Fifteen significant digits, as many as a double holds for certain and as
// the program shows, with the user's separator; a negative zero is a zero.
void appendNumber(std::string& out, double v, char separator)
{
    if (!std::isfinite(v))
        return;
    std::array<char, 32> digits{};
    const auto end =
        std::to_chars(digits.data(), digits.data() + digits.size(), v + 0.0, std::chars_format::general, 15).ptr;
    for (const char* c = digits.data(); c != end; ++c)
        out += *c == '.' ? separator : *c;
}

} // namespace

char csvDelimiter(char decimalSeparator) noexcept
{
    return decimalSeparator == ',' ? ';' : ',';
}

std::string bandCsv(const BandView& view, char decimalSeparator)
{
    const char delimiter = csvDelimiter(decimalSeparator);
    std::string out;
    out.reserve(96 * (view.gamma.size() + 1));
    for (std::size_t i = 0; i < kColumnTitles.size(); ++i) {
        if (i > 0)
            out += delimiter;
        appendCell(out, kColumnTitles[i], delimiter);
    }
    out += "\r\n";
    for (std::size_t i = 0; i < view.gamma.size(); ++i) {
        const BandPoint p = pointOf(view, i);
        const double values[] = {view.frequencyMHz[i], p.vswr, p.returnLossDb, p.magnitude,
                                 p.z.R,                std::isfinite(p.z.R) ? p.z.X : NAN,
                                 p.impedanceMagnitude, p.phaseDegrees};
        for (std::size_t c = 0; c < std::size(values); ++c) {
            if (c > 0)
                out += delimiter;
            appendNumber(out, values[c], decimalSeparator);
        }
        out += "\r\n";
    }
    return out;
}

} // namespace calculator

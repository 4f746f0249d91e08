#include "toolkit/font.h"

#include <QFont>
#include <array>
#include <utility>

#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

// Liberation Sans keeps the narrow sans faces' widths close enough for the
// designed label sizes, and it has the Ω and ° the symbol font stood for; its
// narrow digits let a five-character number fit the designed fields. DejaVu
// Sans has the wide Verdana proportions.
constexpr std::array<std::pair<std::string_view, std::string_view>, 5> Substitutes{{
    {"MS Sans Serif", "Liberation Sans"},
    {"Tahoma", "Liberation Sans"},
    {"Arial", "Liberation Sans"},
    {"Verdana", "DejaVu Sans"},
    {"Symbol", "Liberation Sans"},
}};

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i]))
            return false;
    }
    return true;
}

} // namespace

std::string substituteFamily(std::string_view designedName)
{
    for (const auto& [designed, installed] : Substitutes)
        if (sameName(designed, designedName))
            return std::string(installed);
    return std::string(designedName);
}

namespace qt {

QFont font(const Font& f)
{
    QFont q(text(substituteFamily(f.name)));
    if (f.size > 0)
        q.setPointSizeF(f.size);
    q.setBold(f.bold);
    q.setItalic(f.italic);
    q.setUnderline(f.underline);
    q.setStrikeOut(f.strikethrough);
    return q;
}

} // namespace qt
} // namespace toolkit

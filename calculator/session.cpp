#include "calculator/session.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>
#include <utility>

#include "calculator/file_error.h"
#include "calculator/line_entry.h"

namespace calculator {

namespace {

constexpr char kHeaderKey[] = "velmora-session";

const std::array<std::pair<BandQuantity, const char*>, 6> kQuantityNames{{
    {BandQuantity::Vswr, "vswr"},
    {BandQuantity::ReturnLoss, "return-loss"},
    {BandQuantity::ReflectionMagnitude, "reflection"},
    {BandQuantity::ResistanceReactance, "resistance-reactance"},
    {BandQuantity::ImpedanceMagnitude, "impedance"},
    {BandQuantity::Phase, "phase"},
}};
const std::array<std::pair<BandPlace, const char*>, 3> kPlaceNames{{
    {BandPlace::AtLoad, "load"},
    {BandPlace::AtLineInput, "line-input"},
    {BandPlace::AfterMatching, "matched"},
}};
const std::array<std::pair<SessionWindow, const char*>, 3> kWindowNames{{
    {SessionWindow::Line, "line"},
    {SessionWindow::Chart, "chart"},
    {SessionWindow::Band, "band"},
}};

template <class E, std::size_t N>
const char* nameOf(const std::array<std::pair<E, const char*>, N>& names, E value)
{
    for (const auto& [v, name] : names)
        if (v == value)
            return name;
    return names[0].second;
}

template <class E, std::size_t N>
std::optional<E> valueNamed(const std::array<std::pair<E, const char*>, N>& names, std::string_view name)
{
    for (const auto& [v, n] : names)
        if (name == n)
            return v;
    return std::nullopt;
}

// The shortest text that reads back as the same number, without an
// exponent where that stays short (400000000 for a frequency in hertz).
std::string numberText(double v)
{
    std::array<char, 32> digits{};
    const auto fixed = std::to_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::fixed);
    if (fixed.ec == std::errc())
        return std::string(digits.data(), fixed.ptr);
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), v).ptr;
    return std::string(digits.data(), end);
}

// Backslash escapes for what a line cannot hold, and for spaces at either
// end, which reading trims.
std::string escaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (c == ' ' && (i == 0 || i + 1 == text.size()))
            out += "\\s";
        else
            out += c;
    }
    return out;
}

std::optional<std::string> unescaped(std::string_view text)
{
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size())
            return std::nullopt;
        switch (text[i]) {
        case '\\': out += '\\'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 's': out += ' '; break;
        default: return std::nullopt;
        }
    }
    return out;
}

std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<double> exactNumber(std::string_view text)
{
    double v = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// What reading one line found wrong.
struct LineFault {
    std::string message;
};

double numberIn(std::string_view value)
{
    const auto v = exactNumber(value);
    if (!v)
        throw LineFault{"здесь должно стоять число"};
    return *v;
}

double numberWithin(std::string_view value, double low, bool lowIncluded, double high, bool highIncluded)
{
    const double v = numberIn(value);
    const bool aboveLow = lowIncluded ? v >= low : v > low;
    const bool belowHigh = highIncluded ? v <= high : v < high;
    if (!aboveLow || !belowHigh)
        throw LineFault{"число вне допустимых пределов"};
    return v;
}

double lineInput(std::string_view value, LineField field)
{
    const LineReaderRule& rule = lineReaderRule(field);
    // Every line field has both ends.
    return numberWithin(value, rule.minimum->value, rule.minimum->inclusive, rule.maximum->value,
                        rule.maximum->inclusive);
}

int integerIn(std::string_view value, int low, int high)
{
    int v = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), v);
    if (error != std::errc() || end != value.data() + value.size())
        throw LineFault{"здесь должно стоять целое число"};
    if (v < low || v > high)
        throw LineFault{"число вне допустимых пределов"};
    return v;
}

std::string textIn(std::string_view value)
{
    auto text = unescaped(value);
    if (!text)
        throw LineFault{"неверная escape-последовательность"};
    return *text;
}

template <class E, std::size_t N>
E choiceIn(const std::array<std::pair<E, const char*>, N>& names, std::string_view value)
{
    const auto v = valueNamed(names, value);
    if (!v)
        throw LineFault{"неизвестное значение «" + std::string(value) + "»"};
    return *v;
}

using KeyReader = std::function<void(Session&, std::string_view)>;

const std::map<std::string, KeyReader, std::less<>>& keyReaders()
{
    static const std::map<std::string, KeyReader, std::less<>> readers{
        {"z0", [](Session& s, std::string_view v) { s.z0 = integerIn(v, 1, 1000000); }},
        {"load.r", [](Session& s, std::string_view v) { s.loadR = numberWithin(v, 0, true, 1e300, true); }},
        {"load.x", [](Session& s, std::string_view v) { s.loadX = numberIn(v); }},
        {"line.frequency", [](Session& s, std::string_view v) { s.line.frequencyMHz = lineInput(v, LineField::Text1); }},
        {"line.length", [](Session& s, std::string_view v) { s.line.lengthM = lineInput(v, LineField::Text2); }},
        {"line.velocity-factor",
         [](Session& s, std::string_view v) { s.line.velocityFactor = lineInput(v, LineField::Text3); }},
        {"line.attenuation",
         [](Session& s, std::string_view v) { s.line.attenuationDbPer100m = lineInput(v, LineField::Text4); }},
        {"line.cable", [](Session& s, std::string_view v) { s.cable = textIn(v); }},
        {"measurement.path", [](Session& s, std::string_view v) { s.measurementPath = textIn(v); }},
        {"measurement.port", [](Session& s, std::string_view v) { s.measurementPort = integerIn(v, 1, 99); }},
        {"band.quantity", [](Session& s, std::string_view v) { s.quantity = choiceIn(kQuantityNames, v); }},
        {"band.place", [](Session& s, std::string_view v) { s.place = choiceIn(kPlaceNames, v); }},
        {"band.vswr-threshold",
         [](Session& s, std::string_view v) { s.vswrThreshold = numberWithin(v, 1, false, 1e6, true); }},
        {"marker.frequency",
         [](Session& s, std::string_view v) { s.markerFrequencyHz = numberWithin(v, 0, false, 1e300, true); }},
        {"windows",
         [](Session& s, std::string_view v) {
             s.openWindows.clear();
             while (!(v = trimmed(v)).empty()) {
                 const auto end = v.find_first_of(" \t");
                 const SessionWindow w = choiceIn(kWindowNames, v.substr(0, end));
                 if (std::find(s.openWindows.begin(), s.openWindows.end(), w) == s.openWindows.end())
                     s.openWindows.push_back(w);
                 v = end == std::string_view::npos ? std::string_view{} : v.substr(end);
             }
         }},
    };
    return readers;
}

} // namespace

std::string sessionText(const Session& s)
{
    std::string out = "# velmora session (docs/session.md)\n";
    const auto line = [&out](const char* key, const std::string& value) {
        out += key;
        out += " = ";
        out += value;
        out += '\n';
    };
    line(kHeaderKey, std::to_string(kSessionVersion));
    line("z0", std::to_string(s.z0));
    line("load.r", numberText(s.loadR));
    line("load.x", numberText(s.loadX));
    line("line.frequency", numberText(s.line.frequencyMHz));
    line("line.length", numberText(s.line.lengthM));
    line("line.velocity-factor", numberText(s.line.velocityFactor));
    line("line.attenuation", numberText(s.line.attenuationDbPer100m));
    if (!s.cable.empty())
        line("line.cable", escaped(s.cable));
    if (!s.measurementPath.empty()) {
        line("measurement.path", escaped(s.measurementPath));
        line("measurement.port", std::to_string(s.measurementPort));
    }
    line("band.quantity", nameOf(kQuantityNames, s.quantity));
    line("band.place", nameOf(kPlaceNames, s.place));
    line("band.vswr-threshold", numberText(s.vswrThreshold));
    if (s.markerFrequencyHz)
        line("marker.frequency", numberText(*s.markerFrequencyHz));
    std::string windows;
    for (const SessionWindow w : s.openWindows)
        windows += (windows.empty() ? "" : " ") + std::string(nameOf(kWindowNames, w));
    line("windows", windows);
    return out;
}

Session readSession(std::string_view text, const std::string& path)
{
    using runtime::ErrorKind;
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        text.remove_prefix(3);
    Session session;
    bool headerSeen = false;
    int lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const auto end = text.find('\n');
        std::string_view row = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!row.empty() && row.back() == '\r')
            row.remove_suffix(1);
        row = trimmed(row);
        if (row.empty() || row.front() == '#')
            continue;
        const auto equals = row.find('=');
        if (equals == std::string_view::npos)
            throw FileError(ErrorKind::FileFormat, path, lineNumber, "строка без знака «=»");
        const std::string_view key = trimmed(row.substr(0, equals));
        const std::string_view value = trimmed(row.substr(equals + 1));
        try {
            if (!headerSeen) {
                if (key != kHeaderKey)
                    throw FileError(ErrorKind::FileFormat, path, lineNumber, "это не файл сеанса");
                const int version = integerIn(value, 1, 1000000);
                if (version > kSessionVersion)
                    throw FileError(ErrorKind::FileFormat, path, lineNumber,
                                    "файл сеанса записан более новой версией программы (версия формата " +
                                        std::to_string(version) + ")");
                headerSeen = true;
                continue;
            }
            // Keys this version does not know are left for the versions that
            // wrote them: additions keep the format's version.
            const auto reader = keyReaders().find(key);
            if (reader != keyReaders().end())
                reader->second(session, value);
        } catch (const LineFault& fault) {
            throw FileError(ErrorKind::FileFormat, path, lineNumber,
                            "«" + std::string(key) + "»: " + fault.message);
        }
    }
    if (!headerSeen)
        throw FileError(ErrorKind::FileFormat, path, 0, "это не файл сеанса");
    // A port belongs to a measurement; without one it means nothing.
    if (session.measurementPath.empty())
        session.measurementPort = 1;
    return session;
}

Session loadSession(const std::string& path)
{
    return readSession(readWholeFile(path, kSessionMaxBytes), path);
}

void saveSession(const std::string& path, const Session& session)
{
    writeFileAtomically(path, sessionText(session));
}

} // namespace calculator

#include "rf/cable.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <stdexcept>

#include "runtime/error.h"

namespace rf {

double Cable::lossDbPer100m(double mhz) const { return k1 * std::sqrt(mhz) + k2 * mhz; }

LossFit fitLoss(std::span<const LossRow> rows)
{
    // Dividing each residual by its row's loss makes the problem an ordinary
    // linear one in (k1, k2) with the basis √f / A and f / A against 1; the
    // 2×2 normal equations are well conditioned for any table spanning less
    // than some twelve decades.
    double s11 = 0, s12 = 0, s22 = 0, b1 = 0, b2 = 0;
    for (const LossRow& row : rows) {
        if (!(row.mhz > 0) || !(row.dbPer100m > 0) || !std::isfinite(row.mhz) || !std::isfinite(row.dbPer100m))
            runtime::raise(runtime::ErrorKind::InvalidArgument, "loss table row");
        const double u = std::sqrt(row.mhz) / row.dbPer100m;
        const double v = row.mhz / row.dbPer100m;
        s11 += u * u;
        s12 += u * v;
        s22 += v * v;
        b1 += u;
        b2 += v;
    }
    const double det = s11 * s22 - s12 * s12;
    if (rows.size() < 2 || !(det > 1e-12 * s11 * s22))
        runtime::raise(runtime::ErrorKind::InvalidArgument, "loss table needs two distinct frequencies");
    return {(b1 * s22 - b2 * s12) / det, (s11 * b2 - s12 * b1) / det};
}

double worstRelativeError(const Cable& cable)
{
    double worst = 0;
    for (const LossRow& row : cable.table)
        if (cable.covers(row.mhz))
            worst = std::max(worst, std::abs(cable.lossDbPer100m(row.mhz) - row.dbPer100m) / row.dbPer100m);
    return worst;
}

std::optional<BandFit> fitBand(std::span<const LossRow> rows, double tolerance)
{
    std::vector<LossRow> sorted(rows.begin(), rows.end());
    std::sort(sorted.begin(), sorted.end(), [](const LossRow& a, const LossRow& b) { return a.mhz < b.mhz; });
    std::optional<BandFit> best;
    std::size_t bestRows = 0;
    // A few dozen rows at most: every run is tried.
    for (std::size_t first = 0; first < sorted.size(); ++first)
        for (std::size_t last = first + 2; last < sorted.size(); ++last) {
            const std::span<const LossRow> run(sorted.data() + first, last - first + 1);
            if (!(run.front().mhz < run.back().mhz))
                continue;
            LossFit fit{};
            try {
                fit = fitLoss(run);
            } catch (const runtime::RuntimeError&) {
                continue;  // frequencies too close to tell the two terms apart
            }
            if (fit.k1 < 0 || fit.k2 < 0)
                continue;
            double worst = 0;
            for (const LossRow& row : run)
                worst = std::max(worst, std::abs(fit.k1 * std::sqrt(row.mhz) + fit.k2 * row.mhz - row.dbPer100m) /
                                            row.dbPer100m);
            if (worst > tolerance)
                continue;
            const BandFit candidate{run.front().mhz, run.back().mhz, fit, worst};
            const auto span = [](const BandFit& b) { return b.maxMHz / b.minMHz; };
            const bool better = !best || run.size() > bestRows ||
                                (run.size() == bestRows && (span(candidate) > span(*best) ||
                                                            (span(candidate) == span(*best) && worst < best->worstError)));
            if (better) {
                best = candidate;
                bestRows = run.size();
            }
        }
    return best;
}

const Cable* Catalogue::find(std::string_view name) const
{
    const auto it = std::find_if(cables.begin(), cables.end(), [&](const Cable& c) { return c.name == name; });
    return it == cables.end() ? nullptr : &*it;
}

namespace {

std::string_view trimmed(std::string_view s)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && blank(s.back()))
        s.remove_suffix(1);
    return s;
}

// Numbers in the file always use the point, whatever the desktop's locale.
std::optional<double> numberOf(std::string_view s)
{
    s = trimmed(s);
    double value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::vector<std::string_view> split(std::string_view s, char separator)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const auto at = s.find(separator);
        parts.push_back(trimmed(s.substr(0, at)));
        if (at == std::string_view::npos)
            return parts;
        s.remove_prefix(at + 1);
    }
}

// Whitespace-separated numbers.
std::optional<std::vector<double>> numbersOf(std::string_view s)
{
    std::vector<double> values;
    s = trimmed(s);
    while (!s.empty()) {
        const auto at = s.find_first_of(" \t");
        const auto value = numberOf(s.substr(0, at));
        if (!value)
            return std::nullopt;
        values.push_back(*value);
        s = at == std::string_view::npos ? std::string_view() : trimmed(s.substr(at));
    }
    return values;
}

// One entry while it is being read: what it has so far and the first fault.
struct PendingEntry {
    Cable cable;
    std::size_t headerLine = 0;
    std::map<std::string, std::size_t, std::less<>> seen;  // key -> its line
    std::optional<std::pair<std::size_t, std::string>> fault;

    void fail(std::size_t line, std::string message)
    {
        if (!fault)
            fault.emplace(line, std::move(message));
    }
};

void take(PendingEntry& entry, std::string_view key, std::string_view value, std::size_t line)
{
    if (entry.seen.contains(key))
        return entry.fail(line, "ключ «" + std::string(key) + "» повторён");
    entry.seen.emplace(std::string(key), line);
    Cable& c = entry.cable;
    const auto positive = [&](double& target, const char* what) {
        const auto v = numberOf(value);
        if (!v || !(*v > 0))
            return entry.fail(line, std::string(what) + ": нужно положительное число с точкой");
        target = *v;
    };
    // No cable comes near this; it keeps the loss finite over every
    // frequency and length the line window takes.
    constexpr double kLargestCoefficient = 1e4;
    const auto coefficient = [&](double& target) {
        const auto v = numberOf(value);
        if (!v || *v < 0 || *v > kLargestCoefficient)
            return entry.fail(line, std::string(key) + ": нужно число с точкой от 0 до 10000");
        target = *v;
    };
    if (key == "group") {
        if (value == "russian")
            c.group = CableGroup::Russian;
        else if (value == "international")
            c.group = CableGroup::International;
        else
            entry.fail(line, "group: russian или international");
    } else if (key == "impedance") {
        positive(c.impedanceOhm, "impedance");
    } else if (key == "velocity") {
        positive(c.velocityFactor, "velocity");
        if (c.velocityFactor > 1)
            entry.fail(line, "velocity: коэффициент укорочения не больше 1");
    } else if (key == "k1") {
        coefficient(c.k1);
    } else if (key == "k2") {
        coefficient(c.k2);
    } else if (key == "band") {
        const auto v = numbersOf(value);
        if (!v || v->size() != 2 || !((*v)[0] > 0) || !((*v)[1] > (*v)[0]))
            return entry.fail(line, "band: две частоты в МГц, нижняя меньше верхней");
        c.minMHz = (*v)[0];
        c.maxMHz = (*v)[1];
    } else if (key == "source") {
        if (value.empty())
            return entry.fail(line, "source: пустой источник");
        c.source = value;
    } else if (key == "table") {
        for (std::string_view row : split(value, ',')) {
            const auto v = numbersOf(row);
            if (!v || v->size() != 2 || !((*v)[0] > 0) || !((*v)[1] > 0))
                return entry.fail(line, "table: пары «МГц дБ/100 м» через запятую");
            c.table.push_back({(*v)[0], (*v)[1]});
        }
    } else {
        entry.fail(line, "неизвестный ключ «" + std::string(key) + "»");
    }
}

void finish(PendingEntry& entry, const std::string& file, Catalogue& catalogue)
{
    for (const char* key : {"impedance", "velocity", "k1", "k2", "band", "source"})
        if (!entry.seen.contains(std::string_view(key)))
            entry.fail(entry.headerLine, std::string("нет ключа «") + key + "»");
    if (!entry.fault && entry.cable.k1 == 0 && entry.cable.k2 == 0)
        entry.fail(entry.seen.find("k1")->second, "k1 и k2 оба нулевые");
    if (entry.fault) {
        catalogue.warnings.push_back({file, entry.fault->first,
                                      "кабель «" + entry.cable.name + "» пропущен: " + entry.fault->second});
        return;
    }
    auto& cables = catalogue.cables;
    const auto same = std::find_if(cables.begin(), cables.end(),
                                   [&](const Cable& c) { return c.name == entry.cable.name; });
    if (same != cables.end())
        cables.erase(same);
    // Russian cables first; within a group the files' order.
    const auto at = entry.cable.group == CableGroup::Russian
                        ? std::find_if(cables.begin(), cables.end(),
                                       [](const Cable& c) { return c.group != CableGroup::Russian; })
                        : cables.end();
    cables.insert(at, std::move(entry.cable));
}

}  // namespace

void readCatalogue(std::istream& text, const std::string& file, Catalogue& catalogue)
{
    std::optional<PendingEntry> entry;
    bool strayWarned = false;  // lines can stray only before the first entry
    std::string raw;
    for (std::size_t number = 1; std::getline(text, raw); ++number) {
        std::string_view line = trimmed(raw);
        if (number == 1 && line.starts_with("\xEF\xBB\xBF"))
            line = trimmed(line.substr(3));
        if (line.empty() || line.front() == '#')
            continue;
        if (line.front() == '[') {
            if (entry)
                finish(*entry, file, catalogue);
            entry.emplace();
            entry->headerLine = number;
            const std::string_view name = trimmed(line.substr(1, line.size() >= 2 && line.back() == ']' ? line.size() - 2 : 0));
            entry->cable.name = name;
            if (line.back() != ']' || name.empty())
                entry->fail(number, "заголовок кабеля пишется [имя]");
            continue;
        }
        if (!entry) {
            if (!strayWarned)
                catalogue.warnings.push_back({file, number, "строки до первого [кабеля] пропущены"});
            strayWarned = true;
            continue;
        }
        const auto eq = line.find('=');
        if (eq == std::string_view::npos) {
            entry->fail(number, "строка без «=»");
            continue;
        }
        take(*entry, trimmed(line.substr(0, eq)), trimmed(line.substr(eq + 1)), number);
    }
    if (entry)
        finish(*entry, file, catalogue);
}

Catalogue loadCatalogue(const std::filesystem::path& installed, const std::optional<std::filesystem::path>& user)
{
    Catalogue catalogue;
    {
        std::ifstream in(installed);
        if (in)
            readCatalogue(in, installed.string(), catalogue);
        else
            catalogue.warnings.push_back({installed.string(), 0, "каталог кабелей не найден"});
    }
    if (user) {
        std::ifstream in(*user);
        if (in)
            readCatalogue(in, user->string(), catalogue);
    }
    return catalogue;
}

std::optional<std::filesystem::path> userCatalogueFile()
{
    std::filesystem::path base;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return std::nullopt;
        base = std::filesystem::path(home) / ".local" / "share";
    }
    return base / "velmora" / "cables.txt";
}

std::filesystem::path installedCatalogueFile(const std::filesystem::path& executableDir)
{
    return executableDir / ".." / "share" / "velmora" / "cables.txt";
}

}  // namespace rf

// velmora-cablefit: the fit behind a cable catalogue entry. For every entry
// of a catalogue file with a published table it prints the band the entry
// can claim (the longest run of rows the two-term model follows within the
// tolerance), k1 and k2 fitted to those rows on the relative error, and the
// worst error, as the file's own lines; an entry whose stored values differ
// from the fit is marked. The reader's warnings go to standard error.
// Status 1 when the file has a fault, an entry differs or a table allows no
// band. A maintainer's tool: it is built, not installed.

#include <charconv>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "rf/cable.h"

namespace {

constexpr const char* kUsage = "usage: velmora-cablefit FILE [TOLERANCE]   (TOLERANCE 0.05 by default)\n";

bool close(double stored, double fitted) { return std::abs(stored - fitted) <= 1e-4 * std::abs(fitted) + 1e-12; }

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    double tolerance = 0.05;
    if (argc == 3) {
        const std::string_view text(argv[2]);
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), tolerance);
        if (ec != std::errc() || end != text.data() + text.size() || !(tolerance > 0) || !(tolerance < 1)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::fprintf(stderr, "velmora-cablefit: cannot read %s\n", argv[1]);
        return 1;
    }
    rf::Catalogue catalogue;
    rf::readCatalogue(in, argv[1], catalogue);
    int status = catalogue.warnings.empty() ? 0 : 1;
    for (const rf::CatalogueWarning& w : catalogue.warnings)
        std::fprintf(stderr, "%s:%zu: %s\n", w.file.c_str(), w.line, w.message.c_str());

    for (const rf::Cable& cable : catalogue.cables) {
        if (cable.table.empty())
            continue;
        const std::optional<rf::BandFit> band = rf::fitBand(cable.table, tolerance);
        std::printf("[%s]\n", cable.name.c_str());
        if (!band) {
            std::printf("# no three consecutive rows within %g %%\n\n", 100 * tolerance);
            status = 1;
            continue;
        }
        const bool same = close(cable.k1, band->fit.k1) && close(cable.k2, band->fit.k2) &&
                          cable.minMHz == band->minMHz && cable.maxMHz == band->maxMHz;
        std::printf("k1        = %.5g\nk2        = %.5g\nband      = %g %g\n# worst %.2f %%%s\n\n", band->fit.k1,
                    band->fit.k2, band->minMHz, band->maxMHz, 100 * band->worstError,
                    same ? "" : "; the entry's own values differ");
        if (!same)
            status = 1;
    }
    return status;
}

// Arbitrary bytes as a cable catalogue file (the user's own, in the format of
// the installed one), read by the catalogue reader.
//
// Promises: reading never throws and never stops early on a fault: every
// fault is a warning naming a line of the text; every cable read keeps the
// reader's rules (a name and a source, positive wave impedance, a velocity
// factor in (0, 1], finite non-negative k1 and k2 not both zero, a band of
// positive frequencies from low to high, positive table rows), names are
// unique, Russian cables come first, and the model's loss is finite and
// non-negative at every frequency the line window takes.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <sstream>
#include <string>

#include "rf/cable.h"

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

bool finitePositive(double v) { return std::isfinite(v) && v > 0; }

void checkCable(const rf::Cable& c)
{
    if (c.name.empty() || c.source.empty())
        broken("a name and a source");
    if (!finitePositive(c.impedanceOhm))
        broken("a positive wave impedance");
    if (!finitePositive(c.velocityFactor) || c.velocityFactor > 1)
        broken("a velocity factor in (0, 1]");
    if (!std::isfinite(c.k1) || !std::isfinite(c.k2) || c.k1 < 0 || c.k2 < 0 || (c.k1 == 0 && c.k2 == 0))
        broken("finite non-negative k1 and k2, not both zero");
    if (!finitePositive(c.minMHz) || !finitePositive(c.maxMHz) || !(c.minMHz < c.maxMHz))
        broken("a band from low to high");
    for (const rf::LossRow& row : c.table)
        if (!finitePositive(row.mhz) || !finitePositive(row.dbPer100m))
            broken("positive table rows");
    // The line window takes frequencies up to 1e6 MHz.
    for (const double f : {c.minMHz, std::sqrt(c.minMHz) * std::sqrt(c.maxMHz), c.maxMHz, 1e6}) {
        const double loss = c.lossDbPer100m(f);
        if (!std::isfinite(loss) || loss < 0)
            broken("a finite, non-negative loss at every frequency the window takes");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (const char ch : text)
        lines += ch == '\n';

    rf::Catalogue catalogue;
    try {
        std::istringstream in(text);
        rf::readCatalogue(in, "own.txt", catalogue);
    } catch (...) {
        broken("reading never throws");
    }
    for (const rf::CatalogueWarning& w : catalogue.warnings)
        if (w.file != "own.txt" || w.line < 1 || w.line > lines || w.message.empty())
            broken("a warning names a line of the text");
    std::set<std::string> names;
    bool international = false;
    for (const rf::Cable& c : catalogue.cables) {
        checkCable(c);
        if (!names.insert(c.name).second)
            broken("unique names");
        if (c.group == rf::CableGroup::International)
            international = true;
        else if (international)
            broken("Russian cables first");
    }
    return 0;
}

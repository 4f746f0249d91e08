#pragma once
// Coaxial cables as their makers publish them: wave impedance, velocity
// factor and matched loss over frequency, the loss condensed into the two
// terms of a real line's attenuation,
//
//     A(f) = k1·√f + k2·f   dB/100 m, f in MHz,
//
// the conductors' skin-effect loss and the dielectric's loss. k1 and k2 are
// fitted to the maker's table by least squares on the relative error, so a
// thin cable's 0.5 dB at 1 MHz weighs as much as its 60 dB at 3 GHz. Each
// cable claims the band over which the model stays within 5 % of the table;
// outside it the value is still given, the caller says it is an estimate.
//
// The catalogue is a text file (its format is described in
// docs/cables.md and at the head of the installed cables.txt); the user's
// own cables come from a second file of the same format. A malformed entry
// never stops the reading: it is left out with one warning naming its line.

#include <cstddef>
#include <filesystem>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rf {

/// One row of a published loss table: matched loss at a frequency.
struct LossRow {
    double mhz;
    double dbPer100m;

    friend bool operator==(const LossRow&, const LossRow&) = default;
};

/// Where the catalogue lists a cable: the Russian cables come first.
enum class CableGroup { Russian, International };

struct Cable {
    std::string name;              // as the standard or the maker writes it
    CableGroup group = CableGroup::International;
    double impedanceOhm = 50;      // wave impedance
    double velocityFactor = 0.66;  // 0 < k <= 1
    double k1 = 0;                 // dB/100 m per √MHz
    double k2 = 0;                 // dB/100 m per MHz
    double minMHz = 0;             // the band the model is held to
    double maxMHz = 0;
    std::string source;            // maker or standard, revision, table
    std::vector<LossRow> table;    // the published rows k1, k2 were fitted to

    /// Matched loss at mhz (> 0) by the two-term model, dB/100 m. Outside
    /// [minMHz, maxMHz] the value is an extrapolation; see covers().
    double lossDbPer100m(double mhz) const;
    bool covers(double mhz) const { return mhz >= minMHz && mhz <= maxMHz; }
};

/// k1 and k2 minimising Σ ((k1·√f + k2·f − A) / A)² over the rows. Needs two
/// rows of distinct frequency, all of f > 0 and A > 0; otherwise the
/// invalid-argument error.
struct LossFit {
    double k1;
    double k2;
};
LossFit fitLoss(std::span<const LossRow> rows);

/// The largest |model − row| / row over the rows inside [minMHz, maxMHz]
/// (0 when none lies inside).
double worstRelativeError(const Cable& cable);

/// A line of a catalogue file the reader left out, and why (Russian, for the
/// user; the line numbers count from 1).
struct CatalogueWarning {
    std::string file;
    std::size_t line;
    std::string message;
};

struct Catalogue {
    std::vector<Cable> cables;  // Russian cables first, each group in file order
    std::vector<CatalogueWarning> warnings;

    const Cable* find(std::string_view name) const;
};

/// Reads entries from text in the catalogue format and appends them to
/// catalogue; file names the text in warnings. An entry whose name is
/// already in the catalogue replaces that one (a user's corrected cable
/// wins over the installed one).
void readCatalogue(std::istream& text, const std::string& file, Catalogue& catalogue);

/// The installed catalogue, then the user's: $XDG_DATA_HOME/velmora/cables.txt
/// ($HOME/.local/share when XDG_DATA_HOME is unset or not absolute). A
/// missing user file is no warning; a missing installed file is one.
Catalogue loadCatalogue(const std::filesystem::path& installed,
                        const std::optional<std::filesystem::path>& user);
std::optional<std::filesystem::path> userCatalogueFile();
/// Where the program's own catalogue lies, relative to its executable's
/// folder (bin/../share/velmora/cables.txt), or the source tree's copy in a
/// build tree.
std::filesystem::path installedCatalogueFile(const std::filesystem::path& executableDir);

}  // namespace rf

#pragma once
/// @file
/// Coaxial cables as their makers publish them: wave impedance, velocity
/// factor and matched loss over frequency, the loss condensed into the two
/// terms of a real line's attenuation,
///
///     A(f) = k1·√f + k2·f   dB/100 m, f in MHz,
///
/// the conductors' skin-effect loss and the dielectric's loss. k1 and k2 are
/// fitted to the maker's table by least squares on the relative error, so a
/// thin cable's 0.5 dB at 1 MHz weighs as much as its 60 dB at 3 GHz. Each
/// cable claims the band over which the model stays within 5 % of the table;
/// outside it the value is still given, the caller says it is an estimate.
///
/// The catalogue is a text file (its format is described in
/// docs/cables.md and at the head of the installed cables.txt); the user's
/// own cables come from a second file of the same format. A malformed entry
/// never stops the reading: it is left out with one warning naming its line.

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
    double mhz;        ///< The frequency, MHz.
    double dbPer100m;  ///< The matched loss there, dB/100 m.

    /// Row by row.
    friend bool operator==(const LossRow&, const LossRow&) = default;
};

/// Where the catalogue lists a cable: the Russian cables come first.
enum class CableGroup { Russian, International };

/// One cable of the catalogue.
struct Cable {
    std::string name;              ///< as the standard or the maker writes it
    CableGroup group = CableGroup::International;  ///< where the list shows it
    double impedanceOhm = 50;      ///< wave impedance
    double velocityFactor = 0.66;  ///< 0 < k <= 1
    double k1 = 0;                 ///< dB/100 m per √MHz
    double k2 = 0;                 ///< dB/100 m per MHz
    double minMHz = 0;             ///< the band the model is held to
    double maxMHz = 0;             ///< its upper end
    std::string source;            ///< maker or standard, revision, table
    std::vector<LossRow> table;    ///< the published rows k1, k2 were fitted to

    /// Matched loss at mhz (> 0) by the two-term model, dB/100 m. Outside
    /// [minMHz, maxMHz] the value is an extrapolation; see covers().
    double lossDbPer100m(double mhz) const;
    /// Whether mhz lies in the band the model is held to.
    bool covers(double mhz) const { return mhz >= minMHz && mhz <= maxMHz; }
};

/// The two terms of a fitted loss model.
struct LossFit {
    double k1;  ///< dB/100 m per √MHz
    double k2;  ///< dB/100 m per MHz
};
/// k1 and k2 minimising Σ ((k1·√f + k2·f − A) / A)² over the rows. Needs two
/// rows of distinct frequency, all of f > 0 and A > 0; otherwise the
/// invalid-argument error.
LossFit fitLoss(std::span<const LossRow> rows);

/// The largest |model − row| / row over the rows inside [minMHz, maxMHz]
/// (0 when none lies inside).
double worstRelativeError(const Cable& cable);

/// The band an entry can claim: the run of consecutive rows (by frequency,
/// at least three: two fit any model) whose own fit has k1, k2 >= 0 and stays
/// within tolerance of each of them. The run with the most rows wins, then
/// the one spanning more octaves, then the smaller worst error. None when no
/// three rows do.
struct BandFit {
    double minMHz;      ///< the band's lower end, MHz
    double maxMHz;      ///< its upper end
    LossFit fit;        ///< the run's own fit
    double worstError;  ///< its largest relative error over the run
};
/// The BandFit of rows within tolerance; none when no three rows do.
std::optional<BandFit> fitBand(std::span<const LossRow> rows, double tolerance = 0.05);

/// A line of a catalogue file the reader left out, and why (Russian, for the
/// user; the line numbers count from 1).
struct CatalogueWarning {
    std::string file;     ///< The file, as the caller named it.
    std::size_t line;     ///< Its line.
    std::string message;  ///< What was wrong, in Russian.
};

/// The cables the program offers, and what reading them left out.
struct Catalogue {
    std::vector<Cable> cables;  ///< Russian cables first, each group in file order
    std::vector<CatalogueWarning> warnings;  ///< one per line left out

    /// The cable of that name; null when there is none.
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
/// The user's catalogue file named above; none without a home folder.
std::optional<std::filesystem::path> userCatalogueFile();
/// Where the program's own catalogue lies, relative to its executable's
/// folder (bin/../share/velmora/cables.txt), or the source tree's copy in a
/// build tree.
std::filesystem::path installedCatalogueFile(const std::filesystem::path& executableDir);

}  // namespace rf

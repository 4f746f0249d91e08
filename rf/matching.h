#pragma once
/// @file
/// Every lossless match of one load to a line of wave impedance Z0 at one
/// frequency, of three kinds:
///  - L-networks of one inductor or capacitor in shunt and one in series, in
///    both orders and both signs where they exist (a load on the r = 1 or
///    g = 1 circle needs only one element), with the nearest E12 and E24
///    parts and what those parts leave of the match;
///  - a single shunt stub of the line's own impedance, open or shorted, at
///    one of the two places on the line where the load's conductance is Y0;
///  - a quarter-wave transformer, at the load for a real load, otherwise at
///    the first voltage maximum or minimum, where the line shows a real
///    impedance.
/// Each solution is a Network whose input is Z0 at the design frequency.

#include <optional>
#include <vector>

#include "rf/matching_network.h"
#include "rf/standard_values.h"

namespace rf {

/// A reflection this small is a matched load: the calculator's fields leave
/// |Γ| near 1e-8 for a load typed equal to Z0.
inline constexpr double kMatchedReflection = 2e-8;

/// The kinds of matching network.
enum class MatchKind {
    ShuntThenSeries,  ///< shunt element across the load, series element towards the source
    SeriesThenShunt,  ///< series element next to the load, shunt element towards the source
    SeriesOnly,       ///< a load on the r = 1 circle
    ShuntOnly,        ///< a load on the g = 1 circle
    OpenStub,         ///< a line of distance d, then an open stub
    ShortStub,  ///< the same with a shorted stub
    QuarterWaveAtLoad,     ///< a real load: the section straight at it
    QuarterWaveAtMaximum,  ///< after a line to the first voltage maximum (section Z0·√VSWR)
    QuarterWaveAtMinimum,  ///< ... or minimum (section Z0/√VSWR)
};

/// The nearest parts of a series and what they give at the design frequency.
struct StandardParts {
    StandardSeries series;  ///< E12 or E24
    Network network;        ///< the network of those parts
    double vswr;            ///< the VSWR they give at the design frequency
};

/// One way to match the load.
struct MatchSolution {
    MatchKind kind;  ///< which network
    Network network;                    ///< the ideal one
    /// L-networks: E12, then E24; empty for the others (and for parts beyond
    /// the range of a double).
    std::vector<StandardParts> standard;
};

/// Whether the load needs, has or admits no network.
enum class MatchState {
    Solutions,  ///< the load needs a network: see solutions
    Matched,    ///< |Γ| < kMatchedReflection: nothing to do
    Impossible, ///< no lossless network can match it: see reason
};

/// Why no lossless network matches a load.
enum class NoMatchReason {
    None,  ///< it can be matched
    Reactive,            ///< R = 0 (|Γ| = 1): the load takes no power
    OpenCircuit,         ///< Γ = 1
    NegativeResistance,  ///< R < 0 (|Γ| > 1): the load gives power back
};

/// Every solution for a load, or why there is none.
struct MatchResult {
    MatchState state;                            ///< solutions, matched or impossible
    NoMatchReason reason = NoMatchReason::None;  ///< why, when impossible
    /// The L-networks (shunt element at the load first, then series element
    /// at the load), the open stubs, the shorted stubs, the quarter-wave
    /// transformers; every number in them is finite.
    std::vector<MatchSolution> solutions;
};

/// For the load zl (ohms; a resistance of +infinity is the open circuit) on a
/// line of z0 (ohms, > 0) at frequency (Hz, > 0), all finite: else the
/// invalid-argument error.
MatchResult matchLoad(double z0, Complex zl, double frequency);

/// The network with each lumped part replaced by the nearest part of the
/// series; lines and stubs stay as they are.
Network withStandardParts(const Network& network, StandardSeries series);

}  // namespace rf

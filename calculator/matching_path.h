#pragma once
// The way a matching network takes the load to the centre of the Smith
// chart, element by element from the load: a series part along its circle
// of constant resistance, a shunt part or stub along its circle of constant
// conductance, a length of line about the centre. A quarter-wave section of
// another impedance than Z0 follows none of those circles (on the Z0 chart
// it runs along the half circle over the diameter from where it goes in to
// the centre): it comes as the points of its own locus.

#include <optional>
#include <vector>

#include "rf/matching.h"

namespace calculator {

// The numbers of the chart's path kinds.
enum class PathKind { SeriesReactance = 0, ShuntSusceptance = 1, Line = 2 };

struct PathStep {
    rf::Complex start;  // ohms
    PathKind kind;
    double amount;      // ohms of reactance, siemens of susceptance, or wavelengths
};

struct Transformer {
    rf::Complex at;    // where it goes in, ohms (real)
    double impedance;  // of the section, ohms
    // What the section makes of it along its length, from at to its end,
    // in steps of 1/128 of a wavelength at most.
    std::vector<rf::Complex> locus;
};

struct MatchingPath {
    std::vector<PathStep> steps;
    std::optional<Transformer> transformer;
};

MatchingPath matchingPath(const rf::MatchSolution& solution, rf::Complex load);

} // namespace calculator

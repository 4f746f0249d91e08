#pragma once
// The loci an impedance follows on the chart: along a line (a circle about
// the centre, or a spiral into it when the line is lossy), and through one
// lossless element added to it (a series reactance along its
// constant-resistance circle, a shunt susceptance along its
// constant-conductance circle). Each is sampled by its length on the
// picture, never by a fixed count, so that a long path is as smooth as a
// short one and costs what its pixels cost.

#include <optional>
#include <vector>

#include "chart/smith/smith_map.h"
#include "runtime/automation_types.h"

namespace chart {

// The path of the load impedance z seen through a line of length
// wavelengths towards the generator, with attenuation dB of matched loss
// over that length: Gamma turns clockwise by 4 pi per wavelength and its
// magnitude falls by twice the loss.
struct SmithArc {
    Impedance z;
    double length = 0;
    double attenuation = 0;
    runtime::Colour color = 0;
};

// Where the turns of a lossy spiral come closer than a pixel, the ring of
// |Gamma| from inner to outer that they fill.
struct SmithBand {
    double inner = 0;
    double outer = 0;
};

// The arc as it is drawn: its path from the load on, and the band its
// tightly wound part fills (then the path ends where the band begins).
struct ArcShape {
    std::vector<Reflection> path;
    std::optional<SmithBand> band;
};

// Gamma at the far end of an arc (the input impedance's reflection).
Reflection ArcEnd(const SmithMap& map, const SmithArc& arc);
// A lossless line repeats itself every half wavelength and is drawn as at
// most one turn; a lossy one is followed while its turns are at least a
// pixel apart and not yet within a quarter pixel of the centre.
ArcShape ArcShapeOf(const SmithMap& map, const SmithArc& arc);
// The path part alone.
std::vector<Reflection> ArcPath(const SmithMap& map, const SmithArc& arc);

// What an element added to an impedance is.
enum class ElementKind : std::int16_t {
    SeriesReactance = 0,   // amount: ohms of reactance added in series
    ShuntSusceptance = 1,  // amount: siemens of susceptance added in parallel
    Line = 2,              // amount: wavelengths of lossless line of impedance Z0
};

// The locus of one lossless element added to the impedance z: from z on to
// what the element makes of it. A series reactance keeps R (its path lies on
// the constant-resistance circle), a shunt susceptance keeps G (on the
// constant-conductance circle), a line keeps |Gamma|.
struct SmithElementPath {
    Impedance z;
    ElementKind kind = ElementKind::SeriesReactance;
    double amount = 0;
    runtime::Colour color = 0;
};

// The impedance at the end of the element's path; an infinite R or X where
// it reaches the open circuit.
Impedance ElementEnd(const SmithMap& map, const SmithElementPath& element);
// The path on the reflection plane, from z to the element's end.
std::vector<Reflection> ElementPathOf(const SmithMap& map, const SmithElementPath& element);

} // namespace chart

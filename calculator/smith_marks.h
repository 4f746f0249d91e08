#pragma once
// What the chart window draws of the main window's load and the line: the
// load, its circle of constant |Gamma|, and, for a line of some length, the
// arc from the load towards the generator and the input impedance. Plain
// values, so that the window only hands them to its chart.

#include <optional>

#include "calculator/line_state.h"

namespace calculator {

// An impedance in ohms; R is +infinity for an open circuit, which the chart
// draws at the rim.
struct Impedance {
    double R;
    double X;

    friend bool operator==(const Impedance&, const Impedance&) = default;
};

// Z0 (1 + Gamma) / (1 - Gamma) split into parts that keep R >= 0 for any
// |Gamma| <= 1 and exactly 0 on the rim.
Impedance smithImpedance(double z0, Reflection gamma);

struct SmithLine {
    double lengthWavelengths;
    double matchedLossDb;
    Impedance input;

    friend bool operator==(const SmithLine&, const SmithLine&) = default;
};

struct SmithMarks {
    double z0;
    Impedance load;
    double loadMagnitude;
    std::optional<SmithLine> line;  // none for a line of no length

    friend bool operator==(const SmithMarks&, const SmithMarks&) = default;
};

// From the main window's line; the invalid-argument error before the line
// has been computed.
SmithMarks smithMarks(const LineState& line);
// The same load and line as they stand on a chart of another wave
// impedance (the list's choice before a chain has read it): the load keeps
// its ohms, its reflection and the line follow the new Z0.
SmithMarks smithMarks(const LineState& line, double z0);

} // namespace calculator

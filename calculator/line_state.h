#pragma once
// The line between the main window's load and the generator as every window
// that shows it sees it: the line window's inputs and the result of the last
// recalculation. The main window holds it and recomputes it after each of
// its chains and on Enter in the line window.

#include <cstdint>
#include <optional>

#include "calculator/line_physics.h"
#include "calculator/parameter_set.h"
#include "rf/cable.h"

namespace calculator {

struct LineState {
    LineInputs inputs;
    // The catalogue cable the line is made of, or none for the user's own
    // line ("своя линия"). With a cable, the inputs' velocity factor and
    // loss are the cable's, the loss at the inputs' frequency, and every
    // recalculation takes them from it; the wave impedance stays the main
    // window's. The band helper reads the cable's loss at each of its
    // frequencies from here.
    std::optional<rf::Cable> cable;
    // What the last result stands on.
    double z0 = 0;
    Reflection load{0, 0};
    std::optional<LineResult> result;  // none before the first recalculation
};

// Gamma at the load from ku and phi. For a load typed equal to the wave
// impedance the main window nudges R by 1e-6 ohm, which leaves |Gamma| near
// 1e-8; that load is matched. No load the fields can hold with a real
// mismatch reflects less than about 1e-7.
inline constexpr double kNudgeReflection = 2e-8;
Reflection loadReflection(const ParameterSet& parameters);

// ro stays 0 until the first chain reads the list; until then the line
// stands on the list's choice, as the main window's designed texts do.
double lineImpedance(const ParameterSet& parameters, std::int32_t listedImpedance);

// The cable's velocity factor and its loss at the inputs' frequency.
LineInputs withCable(LineInputs inputs, const rf::Cable& cable);

// The line's matched loss at any frequency (dB/100 m), for whoever computes
// the line across a band: the cable's model, or the loss the user typed for
// a line of one's own, held at every frequency.
double lineLossAt(const LineState& line, double frequencyMHz);

// A cable whose wave impedance lies more than 1 % from the line's Z0: the
// results still stand on Z0, which the window says.
inline constexpr double kImpedanceMismatchShown = 0.01;
bool impedanceDiffers(const rf::Cable& cable, double z0);

void recomputeLine(LineState& line, const ParameterSet& parameters, std::int32_t listedImpedance);

} // namespace calculator

#pragma once
// What the line window says about its cable: the list's entries, the loss
// field's text with its warning mark outside the cable's band, and the notes
// its tooltips carry. Russian, with the user's decimal separator.

#include <string>

#include "calculator/line_physics.h"
#include "rf/cable.h"

namespace calculator {

// The list's first entry: velocity factor and loss typed by the user.
inline constexpr char kOwnLineEntry[] = "своя линия";
// Stands before a value the cable's model gives outside its checked band.
inline constexpr char kOutsideBandMark[] = "⚠ ";

// The loss at the inputs' frequency with two decimals, marked when the
// frequency lies outside the band the cable's model was checked over.
std::string cableLossText(const rf::Cable& cable, const LineInputs& inputs);
// The loss field's tooltip: the band, and whether the value is an estimate.
std::string cableLossNote(const rf::Cable& cable, double frequencyMHz);
// The list's tooltip: the cable's wave impedance, velocity factor, model and
// source.
std::string cableNote(const rf::Cable& cable);
// "75 Ω ≠ Z0" beside the list, and its tooltip, for a cable whose wave
// impedance is more than 1 % off the line's Z0.
std::string impedanceMark(const rf::Cable& cable);
std::string impedanceNote(const rf::Cable& cable, double z0);

// The line model every result of the window stands on, for the tooltips.
extern const char* const kLineModelNote;

} // namespace calculator

#pragma once
// The variables every recalculation reads and writes. They belong to the
// main window; the voltage window reads ku and phi.

namespace calculator {

// The program's pi: the double nearest 3.14159265358979, a few units in the
// last place below the library's pi. Every angle conversion uses it so that
// the phases shown stay those the program has always shown.
inline constexpr double kProgramPi = 3.14159265358979;

struct ParameterSet {
    double ro = 0;   // wave impedance of the line, ohm
    double rn = 0;   // load resistance, ohm
    double xn = 0;   // load reactance, ohm
    double ku = 0;   // |reflection coefficient|
    double kp = 0;   // power reflection coefficient
    double ks = 0;   // VSWR
    double kb = 0;   // travelling-wave ratio, 1 / VSWR
    double phi = 0;  // arg of the reflection coefficient, radians
    double pi1 = 0;  // set by the main window's load handler
};

} // namespace calculator

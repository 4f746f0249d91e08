#pragma once
// What the matching window shows of the main window's load: the match
// computed for the load, Z0 and the frequency of the moment, written as the
// window's rows (one a solution, its columns as the list shows them) or as
// the one line that says the load is matched or why it cannot be. Parts in
// пФ (нФ above 1000 пФ) and нГн (мкГн above 1000 нГн), lengths in λ and in
// metres of the line window's line, all with the user's decimal separator.

#include <array>
#include <string>
#include <vector>

#include "rf/matching.h"

namespace calculator {

// What the window is asked to match.
struct MatchingInputs {
    double z0;              // ohms
    rf::Complex load;       // ohms; a resistance of +infinity is the open circuit
    double frequencyHz;
    double velocityFactor;  // of the line, for the metres
};

enum class MatchingColumn { Kind, Elements, E12, VswrE12, E24, VswrE24 };
inline constexpr std::size_t kMatchingColumnCount = 6;
const char* matchingColumnCaption(MatchingColumn column);

struct MatchingRow {
    std::array<std::string, kMatchingColumnCount> columns;
};

struct MatchingView {
    rf::Complex load;  // what was matched
    rf::MatchResult result;
    // The load and line the rows are for, or the verdict when there are none.
    std::string caption;
    std::vector<MatchingRow> rows;  // one per solution, in the result's order
};

MatchingView matchingView(const MatchingInputs& inputs);

// A part's value as a row shows it: 0,92 пФ, 2,60 пФ, 38,8 нГн, 1,20 мкГн;
// a standard part in the series' two digits: 1,0 пФ, 3,9 нГн, 47 нГн.
std::string partText(const rf::Element& element, double designFrequency);
std::string standardPartText(const rf::Element& element, double designFrequency);

// Lengths: wavelengths with three decimals, metres with three decimals or
// three significant digits below 0,1 м.
std::string wavelengthsText(double wavelengths);
std::string metresText(double metres);

} // namespace calculator

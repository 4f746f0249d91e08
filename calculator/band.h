#pragma once
// A measured load over frequency, as the band window shows it: one
// reflection coefficient per frequency, the quantities plotted from it (at
// the load, or at the input of the line window's line), the marker that picks
// one frequency, and the VSWR analysis (the minimum, and the bands under a
// threshold). Plain values and pure functions, so that the window only hands
// them to its chart and fields.

#include <complex>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "calculator/line_physics.h"
#include "calculator/smith_marks.h"
#include "rf/cable.h"
#include "rf/matching_network.h"

namespace calculator {

// One reflection parameter of a measurement file: Sii of a port, against
// the impedance the file gives for that port.
struct Measurement {
    std::string path;
    int portCount = 1;
    int port = 1;                    // the reflection chosen: S(port, port)
    double referenceOhms = 50;       // the file's reference of that port, > 0
    std::vector<double> frequencyHz;  // ascending, > 0
    std::vector<std::complex<double>> reflection;  // against referenceOhms

    std::size_t size() const noexcept { return frequencyHz.size(); }
};

// The reflection coefficient against z0 of the load whose reflection against
// reference is gamma: the same impedance either way, without going through
// the impedance, so that an open circuit stays exactly 1.
std::complex<double> renormalised(std::complex<double> gamma, double reference, double z0);

// What the band window plots.
enum class BandQuantity { Vswr, ReturnLoss, ReflectionMagnitude, ResistanceReactance, ImpedanceMagnitude, Phase };
inline constexpr BandQuantity kBandQuantities[] = {
    BandQuantity::Vswr,        BandQuantity::ReturnLoss,         BandQuantity::ReflectionMagnitude,
    BandQuantity::ResistanceReactance, BandQuantity::ImpedanceMagnitude, BandQuantity::Phase};

// Where the load is looked at. The list is open for more places (the load
// after a matching network): each is one function from the load's
// reflection at a frequency to the reflection seen there.
enum class BandPlace { AtLoad, AtLineInput, AfterMatching };
inline constexpr BandPlace kBandPlaces[] = {BandPlace::AtLoad, BandPlace::AtLineInput, BandPlace::AfterMatching};

// The matching window's selected network, for "после согласования": the
// network at the load, with ideal parts and with each series of standard
// parts ("E12", "E24"), designed at one frequency and used at all of them.
struct BandMatching {
    rf::Network ideal;
    std::vector<std::pair<std::string, rf::Network>> standard;
};

// The line window's line as the band sees it: length, velocity factor and
// the matched loss at each frequency (dB per 100 m), which a cable model
// supplies, or the typed loss held constant for a line of one's own.
struct BandLine {
    double lengthM = 0;
    double velocityFactor = 1;
    std::function<double(double frequencyHz)> lossDbPer100m;
};
// The typed loss held constant.
BandLine bandLineOf(const LineInputs& inputs);
// The line window's line: with a catalogue cable its loss model at each
// frequency, else the typed loss held constant.
BandLine bandLineOf(const LineInputs& inputs, const std::optional<rf::Cable>& cable);

// Everything the band window shows at one point.
struct BandPoint {
    double frequencyHz;
    std::complex<double> gamma;  // against z0, at the place
    double vswr;                 // kUnbounded at |Gamma| = 1
    double returnLossDb;         // kUnbounded at Gamma = 0
    double magnitude;
    Impedance z;                 // R = kUnbounded for an open circuit
    double impedanceMagnitude;   // kUnbounded for an open circuit
    double phaseDegrees;         // -180 ... 180
};
BandPoint bandPoint(double frequencyHz, std::complex<double> gamma, double z0);

// Every point of the measurement against z0 at the place. After matching,
// gamma is at the input of the ideal network, and each variant at the input
// of a network of standard parts.
struct BandVariant {
    std::string key;
    std::vector<std::complex<double>> gamma;
};
struct BandView {
    double z0;
    BandPlace place;
    std::vector<double> frequencyMHz;
    std::vector<std::complex<double>> gamma;
    std::vector<BandVariant> variants = {};
};
// After matching without a network the view is the load's.
BandView viewOf(const Measurement& measurement, double z0, BandPlace place, const BandLine& line,
                const std::optional<BandMatching>& matching = std::nullopt);
BandPoint pointOf(const BandView& view, std::size_t index);

// The curves of a quantity: one, or two for R and X, each with a sample at
// every frequency; after matching one more for each variant (keyed by it),
// except for R and X. A value without bound (the VSWR of a total reflection,
// the return loss of a matched load) is +infinity, which the chart runs to
// its edge; what an open circuit has no value for (its X) is NaN, a gap.
struct BandCurve {
    std::string key;
    std::vector<double> x;  // MHz
    std::vector<double> y;
};
std::vector<BandCurve> curvesOf(const BandView& view, BandQuantity quantity);
// The value of one quantity at a point (R for ResistanceReactance).
double valueOf(const BandPoint& point, BandQuantity quantity);

// The marker: one point of the measurement, moved by keys or picked by a
// frequency.
enum class MarkerMove { PreviousPoint, NextPoint, PageDown, PageUp, First, Last };
std::size_t movedMarker(std::size_t marker, std::size_t count, MarkerMove move);
// The point nearest the frequency (ascending frequencies).
std::size_t nearestPoint(const std::vector<double>& frequencies, double frequency);

// A range for a chart's axis that holds lo ... hi, with a step of 1, 2 or 5
// times a power of ten giving about five divisions.
struct AxisRange {
    double minimum;
    double maximum;
    double step;
};
AxisRange axisRangeOf(double lo, double hi);
// The range of the values of the curves (0 ... 1 when they hold none).
AxisRange axisRangeOf(const std::vector<BandCurve>& curves);

// VSWR analysis of a view.
struct VswrBand {
    double lowerMHz;
    double upperMHz;
    double widthMHz;
    double widthPercent;  // of the band's centre
};
struct VswrAnalysis {
    double minimumVswr = kUnbounded;
    double minimumFrequencyMHz = 0;
    // Where VSWR <= threshold, with the edges placed where the straight line
    // between two points crosses it; in frequency order.
    std::vector<VswrBand> bands;
};
VswrAnalysis analyseVswr(const BandView& view, double threshold);

} // namespace calculator

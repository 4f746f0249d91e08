#pragma once
// The open measurement as the program holds it: the file's reflection, what
// the band window is set to, and the view of it for the wave impedance and
// line of the moment, computed again only when one of them changes.

#include <cstdint>
#include <optional>

#include "calculator/band.h"
#include "calculator/line_physics.h"
#include "calculator/line_state.h"

namespace calculator {

struct BandSettings {
    BandQuantity quantity = BandQuantity::Vswr;
    BandPlace place = BandPlace::AtLoad;
    double vswrThreshold = 2;
    std::size_t marker = 0;

    friend bool operator==(const BandSettings&, const BandSettings&) = default;
};

class BandState {
public:
    const std::optional<Measurement>& measurement() const noexcept { return m_measurement; }
    // A new measurement, with the marker on its first point.
    void open(Measurement measurement);
    void close();

    BandSettings settings;

    // The matching window's selected network (none: no row selected), which
    // the view after matching goes through.
    void setMatching(std::optional<BandMatching> matching);

    // The view for z0 and the line; the same object (and generation) until
    // the measurement, z0, the place or the line's length, velocity factor,
    // loss or cable change. The invalid-argument error without a
    // measurement.
    const BandView& view(double z0, const LineState& line);
    std::uint64_t generation() const noexcept { return m_generation; }

    // The measured load at every point in ohms, for the chart's trace (an
    // open circuit has an infinite R), and what names that measurement.
    const std::vector<double>& loadResistance() const noexcept { return m_loadR; }
    const std::vector<double>& loadReactance() const noexcept { return m_loadX; }
    std::uint64_t measurementGeneration() const noexcept { return m_measurementGeneration; }

    // The marker's point at the load, against z0: what becomes the main
    // window's load.
    BandPoint markerAtLoad(double z0) const;
    double markerFrequencyHz() const;

private:
    struct ViewKey {
        double z0;
        BandPlace place;
        double lengthM, velocityFactor, attenuation;
        std::string cable;
        std::uint64_t matching;
        friend bool operator==(const ViewKey&, const ViewKey&) = default;
    };
    std::optional<Measurement> m_measurement;
    std::optional<BandView> m_view;
    std::optional<ViewKey> m_key;
    std::uint64_t m_generation = 0;
    std::optional<BandMatching> m_matching;
    std::uint64_t m_matchingGeneration = 0;
    std::vector<double> m_loadR;
    std::vector<double> m_loadX;
    std::uint64_t m_measurementGeneration = 0;
};

} // namespace calculator

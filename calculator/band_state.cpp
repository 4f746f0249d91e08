#include "calculator/band_state.h"

#include <algorithm>

#include "runtime/error.h"

namespace calculator {

void BandState::open(Measurement measurement)
{
    m_measurement = std::move(measurement);
    settings.marker = 0;
    m_view.reset();
    m_key.reset();
    ++m_generation;
    ++m_measurementGeneration;
    const std::size_t n = m_measurement->size();
    m_loadR.resize(n);
    m_loadX.resize(n);
    // Z = r (1 + G) / (1 - G) in real arithmetic, as smithImpedance splits
    // it (R >= 0 for |G| <= 1, an open circuit unbounded), without the
    // angle a polar form would cost at every point.
    const double r = m_measurement->referenceOhms;
    for (std::size_t i = 0; i < n; ++i) {
        const double gr = m_measurement->reflection[i].real();
        const double gi = m_measurement->reflection[i].imag();
        const double denominator = (1 - gr) * (1 - gr) + gi * gi;
        if (!(denominator > 0)) {
            m_loadR[i] = kUnbounded;
            m_loadX[i] = 0;
            continue;
        }
        m_loadR[i] = r * (1 - gr * gr - gi * gi) / denominator;
        m_loadX[i] = r * 2 * gi / denominator;
    }
}

void BandState::close()
{
    m_measurement.reset();
    m_view.reset();
    m_key.reset();
    ++m_generation;
    ++m_measurementGeneration;
    m_loadR.clear();
    m_loadX.clear();
}

const BandView& BandState::view(double z0, const LineState& line)
{
    if (!m_measurement)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no measurement is open");
    const LineInputs& in = line.inputs;
    // Only the view after matching hangs on the network.
    const std::uint64_t matching = settings.place == BandPlace::AfterMatching ? m_matchingGeneration : 0;
    const ViewKey key{z0, settings.place, in.lengthM, in.velocityFactor, in.attenuationDbPer100m,
                      line.cable ? line.cable->name : std::string(), matching};
    if (!m_view || m_key != key) {
        m_view = viewOf(*m_measurement, z0, settings.place, bandLineOf(in, line.cable), m_matching);
        m_key = key;
        ++m_generation;
    }
    return *m_view;
}

void BandState::setMatching(std::optional<BandMatching> matching)
{
    m_matching = std::move(matching);
    ++m_matchingGeneration;
}

BandPoint BandState::markerAtLoad(double z0) const
{
    if (!m_measurement || m_measurement->size() == 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no measurement is open");
    const std::size_t i = std::min(settings.marker, m_measurement->size() - 1);
    return bandPoint(m_measurement->frequencyHz[i],
                     renormalised(m_measurement->reflection[i], m_measurement->referenceOhms, z0), z0);
}

double BandState::markerFrequencyHz() const
{
    return markerAtLoad(m_measurement ? m_measurement->referenceOhms : 50).frequencyHz;
}

} // namespace calculator

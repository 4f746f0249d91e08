#include "rf/matched_band.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numbers>

#include "rf/detail/lossless_chain.h"
#include "runtime/error.h"

namespace rf {

namespace {

// A band is worked through in blocks of points, one element at a time over
// the whole block, so that each step is a plain loop over arrays that the
// compiler vectorises and the arrays stay in the first-level cache; only a
// line's sine and cosine are taken point by point.
constexpr std::size_t kBlock = 256;

struct Block {
    std::size_t size = 0;
    std::array<double, kBlock> ratio{}, inverse{};  // f / f0 and f0 / f
    std::array<double, kBlock> a{}, b{}, c{}, d{};  // the chain so far, as detail::LosslessChain
};

void startBlock(Block& block, std::span<const double> frequencies, double designFrequency)
{
    block.size = frequencies.size();
    for (std::size_t i = 0; i < block.size; ++i) {
        block.ratio[i] = frequencies[i] / designFrequency;
        block.inverse[i] = designFrequency / frequencies[i];
        block.a[i] = 1;
        block.b[i] = 0;
        block.c[i] = 0;
        block.d[i] = 1;
    }
}

// [1, jx; 0, 1] in front of the chain.
void addSeries(Block& block, double value, const std::array<double, kBlock>& scale)
{
    for (std::size_t i = 0; i < block.size; ++i) {
        const double x = value * scale[i];
        block.a[i] -= x * block.c[i];
        block.b[i] += x * block.d[i];
    }
}

// [1, 0; jb, 1] in front of the chain.
void addShunt(Block& block, double value, const std::array<double, kBlock>& scale)
{
    for (std::size_t i = 0; i < block.size; ++i) {
        const double susceptance = value * scale[i];
        block.c[i] += susceptance * block.a[i];
        block.d[i] -= susceptance * block.b[i];
    }
}

void addLineOrStub(Block& block, const Element& element)
{
    for (std::size_t i = 0; i < block.size; ++i) {
        const detail::LosslessChain inner{block.a[i], block.b[i], block.c[i], block.d[i]};
        const detail::LosslessChain chain =
            detail::cascade(detail::chainOf(element, block.ratio[i], block.inverse[i]), inner);
        block.a[i] = chain.a;
        block.b[i] = chain.b;
        block.c[i] = chain.c;
        block.d[i] = chain.d;
    }
}

void addElement(Block& block, const Element& element)
{
    switch (element.kind) {
    case ElementKind::SeriesInductor:
        return addSeries(block, element.value, block.ratio);
    case ElementKind::SeriesCapacitor:
        return addSeries(block, element.value, block.inverse);
    case ElementKind::ShuntCapacitor:
        return addShunt(block, element.value, block.ratio);
    case ElementKind::ShuntInductor:
        return addShunt(block, element.value, block.inverse);
    case ElementKind::Line:
    case ElementKind::OpenStub:
    case ElementKind::ShortStub:
        return addLineOrStub(block, element);
    }
}

// detail::vswrOf over the block, without its branches: a point whose waves
// overflow, whose load is the open circuit or that reflects everything comes
// out as infinity or NaN and is done again point by point.
void finishBlock(const Block& block, double z0, std::span<const Complex> loads, std::span<double> vswr)
{
    constexpr double infinity = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < block.size; ++i) {
        const double r = loads[i].real(), x = loads[i].imag();
        const double vr = block.a[i] * r, vi = block.a[i] * x + block.b[i];
        const double ir = block.d[i] - block.c[i] * x, ii = block.c[i] * r;
        const double reflectedR = vr - z0 * ir, reflectedI = vi - z0 * ii;
        const double incidentR = vr + z0 * ir, incidentI = vi + z0 * ii;
        const double reflected2 = reflectedR * reflectedR + reflectedI * reflectedI;
        const double incident2 = incidentR * incidentR + incidentI * incidentI;
        const double excess = incident2 - reflected2;
        const double ratio = (incident2 + reflected2 + 2 * std::sqrt(incident2 * reflected2)) / excess;
        vswr[i] = excess > 0 ? ratio : infinity;
    }
    for (std::size_t i = 0; i < block.size; ++i) {
        if (!std::isfinite(vswr[i])) {
            const detail::LosslessChain chain{block.a[i], block.b[i], block.c[i], block.d[i]};
            vswr[i] = detail::vswrOf(detail::wavesAt(chain, z0, loads[i]));
        }
    }
}

// Γ = (V − Z0 I) / (V + Z0 I) for V = a·Z0(1 + Γl) + jb(1 − Γl) and
// I = jc·Z0(1 + Γl) + d(1 − Γl), the wave at the load taken as one.
void finishReflections(const Block& block, double z0, std::span<const Complex> loads, std::span<Complex> out)
{
    for (std::size_t i = 0; i < block.size; ++i) {
        const double gr = loads[i].real(), gi = loads[i].imag();
        const double pr = z0 * (1 + gr), pi = z0 * gi;  // Z0 (1 + Γl)
        const double qr = 1 - gr, qi = -gi;              // 1 − Γl
        const double a = block.a[i], b = block.b[i], c = block.c[i], d = block.d[i];
        const double vr = a * pr - b * qi, vi = a * pi + b * qr;
        const double ir = d * qr - c * pi, ii = d * qi + c * pr;
        const double nr = vr - z0 * ir, ni = vi - z0 * ii;
        const double dr = vr + z0 * ir, di = vi + z0 * ii;
        const double scale = 1 / (dr * dr + di * di);
        out[i] = {(nr * dr + ni * di) * scale, (ni * dr - nr * di) * scale};
    }
}

}  // namespace

void matchedReflection(const Network& network, std::span<const double> frequencies,
                       std::span<const Complex> loadReflections, std::span<Complex> reflections)
{
    if (loadReflections.size() != frequencies.size() || reflections.size() != frequencies.size())
        runtime::raise(runtime::ErrorKind::InvalidArgument, "one load and one reflection for each frequency");
    Block block;
    for (std::size_t start = 0; start < frequencies.size(); start += kBlock) {
        const std::size_t size = std::min(kBlock, frequencies.size() - start);
        startBlock(block, frequencies.subspan(start, size), network.designFrequency);
        for (const Element& element : network.parts())
            addElement(block, element);
        finishReflections(block, network.z0, loadReflections.subspan(start, size), reflections.subspan(start, size));
    }
}

void matchedVswr(const Network& network, std::span<const double> frequencies, std::span<const Complex> loads,
                 std::span<double> vswr)
{
    if (loads.size() != frequencies.size() || vswr.size() != frequencies.size())
        runtime::raise(runtime::ErrorKind::InvalidArgument, "one load and one VSWR for each frequency");
    Block block;
    for (std::size_t start = 0; start < frequencies.size(); start += kBlock) {
        const std::size_t size = std::min(kBlock, frequencies.size() - start);
        startBlock(block, frequencies.subspan(start, size), network.designFrequency);
        for (const Element& element : network.parts())
            addElement(block, element);
        finishBlock(block, network.z0, loads.subspan(start, size), vswr.subspan(start, size));
    }
}

}  // namespace rf

#pragma once
// The geometry of a Smith chart as one small copyable value: where the
// reflection plane lies on the picture, and the reference impedance that
// normalises an impedance onto it. Drawing places everything through one
// such value and a click is read back through the same value's inverse, so
// what is drawn and what is picked cannot disagree.

#include <complex>

namespace chart {

// The voltage reflection coefficient Gamma: |Gamma| <= 1 for a passive load.
using Reflection = std::complex<double>;

// An impedance R + jX in ohms.
struct Impedance {
    double R = 0;
    double X = 0;
};

// A position on the picture in continuous pixel coordinates: pixel (i, j)
// covers i .. i + 1 and j .. j + 1, so its centre is (i + 0.5, j + 0.5).
struct PixelPoint {
    double x = 0;
    double y = 0;
};

class SmithMap {
public:
    // The empty map of a picture too small for a chart: it covers nothing.
    SmithMap() = default;
    // Gamma = 0 at (centreX, centreY), |Gamma| = 1 at radius pixels from
    // it, positive imaginary parts upwards; impedances relative to z0.
    SmithMap(double centreX, double centreY, double radius, double z0) noexcept
        : m_centreX(centreX), m_centreY(centreY), m_radius(radius), m_z0(z0)
    {
    }

    // The chart of a width x height picture: round, centred, with margin
    // pixels between the unit circle and the nearer pair of edges. Empty
    // when no radius of at least one pixel is left.
    static SmithMap forPicture(int width, int height, double margin, double z0) noexcept;

    bool isEmpty() const noexcept { return !(m_radius >= 1); }
    double centreX() const noexcept { return m_centreX; }
    double centreY() const noexcept { return m_centreY; }
    double radius() const noexcept { return m_radius; }
    double z0() const noexcept { return m_z0; }

    PixelPoint toPixel(Reflection gamma) const noexcept
    {
        return {m_centreX + gamma.real() * m_radius, m_centreY - gamma.imag() * m_radius};
    }
    // The exact inverse of toPixel; meaningless for an empty map.
    Reflection toReflection(PixelPoint pixel) const noexcept
    {
        return {(pixel.x - m_centreX) / m_radius, (m_centreY - pixel.y) / m_radius};
    }

    // (Z - Z0) / (Z + Z0) for R >= 0; an infinite R or X (an open circuit)
    // is Gamma = 1, on the rim.
    Reflection reflectionOf(Impedance z) const noexcept;
    // Z0 (1 + Gamma) / (1 - Gamma); not finite at Gamma = 1.
    Impedance impedanceOf(Reflection gamma) const noexcept;

    PixelPoint pixelOf(Impedance z) const noexcept { return toPixel(reflectionOf(z)); }
    Impedance impedanceAt(PixelPoint pixel) const noexcept { return impedanceOf(toReflection(pixel)); }

private:
    double m_centreX = 0;
    double m_centreY = 0;
    double m_radius = 0;
    double m_z0 = 0;
};

} // namespace chart

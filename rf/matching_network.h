#pragma once
/// @file
/// A lossless matching network between a line of wave impedance Z0 and a
/// load: at most two elements, listed from the load towards the source, each
/// given by what it is at the design frequency, and what the network makes of
/// a load at any frequency.
///
/// Lumped parts keep their inductance or capacitance, so their reactance
/// scales with the frequency; lines and stubs keep their physical length, so
/// their electrical length does.

#include <array>
#include <complex>
#include <cstddef>
#include <span>

namespace rf {

using Complex = std::complex<double>;

/// What an element of a matching network is.
enum class ElementKind {
    SeriesInductor,   ///< value: reactance at the design frequency, ohms, > 0
    SeriesCapacitor,  ///< value: reactance at the design frequency, ohms, < 0
    ShuntCapacitor,   ///< value: susceptance at the design frequency, siemens, > 0
    ShuntInductor,    ///< value: susceptance at the design frequency, siemens, < 0
    Line,             ///< in series; value: length in wavelengths at the design frequency
    OpenStub,         ///< in shunt, open at its end; value: length in wavelengths
    ShortStub,        ///< in shunt, shorted at its end; value: length in wavelengths
};

/// One element of a matching network.
struct Element {
    ElementKind kind;  ///< what it is
    double value;      ///< as its kind says
    double impedance;  ///< lines and stubs: their wave impedance in ohms; 0 for lumped parts

    /// Field by field.
    friend bool operator==(const Element&, const Element&) = default;
};

/// Whether the kind is an inductor or a capacitor (not a line or stub).
bool isLumped(ElementKind kind) noexcept;
/// Whether the kind stands across the line (shunt) rather than in series.
bool isShunt(ElementKind kind) noexcept;

///@{
/// A lumped element of that reactance (series) or susceptance (shunt) at the
/// design frequency: an inductor or a capacitor by its sign.
Element seriesElement(double reactance) noexcept;
Element shuntElement(double susceptance) noexcept;
///@}

/// The part a lumped element stands for at the design frequency (Hz):
/// henries for an inductor, farads for a capacitor, always > 0.
double partValue(const Element& element, double designFrequency) noexcept;
/// The lumped element of that part (henries or farads) at the design
/// frequency.
Element elementOfPart(ElementKind kind, double part, double designFrequency) noexcept;

/// A matching network of at most two elements, from the load towards the
/// source.
struct Network {
    double z0 = 50;                 ///< ohms, of the line the network faces
    double designFrequency = 1e8;   ///< Hz
    std::array<Element, 2> elements{};  ///< the first count are used, the load's first
    std::size_t count = 0;              ///< how many elements it has

    /// The elements used.
    std::span<const Element> parts() const noexcept { return {elements.data(), count}; }
    /// Appends an element (at most two).
    void add(const Element& element) noexcept { elements[count++] = element; }
};

/// The reflection coefficient on Z0 at the network's input at frequency f (Hz,
/// > 0), with the load zl at its other end. A load whose resistance is
/// +infinity is the open circuit.
Complex inputReflection(const Network& network, double frequency, Complex zl) noexcept;
/// The same for a load given by its reflection coefficient on Z0, which
/// holds the open circuit (Γ = 1) as it holds any other load.
Complex inputReflectionOfReflection(const Network& network, double frequency, Complex loadReflection) noexcept;
/// (1 + |Γ|) / (1 − |Γ|) of that reflection; +infinity for |Γ| >= 1.
double inputVswr(const Network& network, double frequency, Complex zl) noexcept;

}  // namespace rf

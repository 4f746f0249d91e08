#include "calculator/conversions.h"

#include "calculator/display_rules.h"
#include "rf/impedance.h"
#include "runtime/checked_math.h"

#include <cmath>
#include <complex>

namespace calculator {

namespace m = runtime::checked;

namespace {

double squared(double v)
{
    return m::mul(v, v);
}

struct Load {
    double rn;
    double xn;
};

// Z = Z0 (1 + G) / (1 - G) with G = ku e^(j phi), split into its real and
// imaginary parts over the common |1 - G|^2, which the caller has found
// above 0 (so the split has a value). Used only where the route through |Z|
// and tan(phi) breaks down; that route stays the chain's own, because
// composing the conversion there would move the last digits it shows.
Load exactLoad(double ku, double phi, double ro)
{
    const std::complex<double> z = rf::impedanceOf(ro, rf::PolarReflection{ku, phi}).value();
    return {z.real(), z.imag()};
}

// Whole multiples of the program's 90 degrees come back from the phase in
// radians to within a few units in the last place.
bool isOddMultipleOfNinetyDegrees(double phi, double pi1)
{
    const double quarters = phi * 180 / pi1 / 90;
    const double nearest = std::nearbyint(quarters);
    return std::fabs(quarters - nearest) <= 1e-12 * std::fmax(1.0, std::fabs(nearest))
           && std::fmod(std::fabs(nearest), 2.0) == 1.0;
}

// The load from the magnitude and phase of the reflection: |Z| first, then
// the reactance through tan(phi), then the resistance through the root of
// |Z|^2 - X^2. That route fails in three places, where the exact split of Z
// takes over: at an odd multiple of 90 degrees (tan(phi) of about 1e14 times
// a difference that is only rounding), at a magnitude of 1 (R is 0 exactly,
// and its root is often taken of a slightly negative number), and wherever
// else rounding leaves a negative number under a root.
Load loadFromReflection(double ku, double phi, double ro, double pi1)
{
    const double kk = squared(ku);
    const double c = m::cos(phi);
    const double d = kk + (1 - 2 * ku * c);
    if (d <= 0) {
        // G = 1 (d is zero, or below it only through rounding): an open
        // circuit, shown through the infinite impedance magnitude.
        const double zz = squared(kInfinity);
        const double xn = m::div(m::mul(m::tan(phi), zz - squared(ro)), 2 * ro);
        return {m::sqrt(m::sub(zz, squared(xn))), xn};
    }
    if (ku == 1 || isOddMultipleOfNinetyDegrees(phi, pi1))
        return exactLoad(ku, phi, ro);
    const double zRatio = m::div(kk + (2 * ku * c + 1), d);
    if (zRatio < 0)
        return exactLoad(ku, phi, ro);
    const double zz = squared(m::mul(m::sqrt(zRatio), ro));
    const double xn = m::div(m::mul(m::tan(phi), zz - squared(ro)), 2 * ro);
    const double rr = m::sub(zz, squared(xn));
    if (rr < 0)
        return exactLoad(ku, phi, ro);
    return {m::sqrt(rr), xn};
}

} // namespace

std::int32_t Conversions::readro()
{
    return m_fields.selectedImpedance();
}

bool Conversions::readInto(Field field)
{
    const ReaderRule& rule = readerRule(field);
    const Judgement judgement = judgeEntry(rule, m_fields.text(field));
    if (judgement.verdict != Verdict::Accepted) {
        m_fields.showMessage(entryMessage(judgement.verdict, rule.fieldName));
        return false;
    }
    // Multiplication first: the order decides the last bit of the phase.
    m_p.*rule.variable =
        rule.unit == Unit::Degrees ? m::div(m::mul(m_p.pi1, judgement.value), 180) : judgement.value;
    return true;
}

bool Conversions::readrn() { return readInto(Field::Text1); }
bool Conversions::readxn() { return readInto(Field::Text2); }
bool Conversions::readks() { return readInto(Field::Text3); }
bool Conversions::readkb() { return readInto(Field::Text4); }
bool Conversions::readku() { return readInto(Field::Text5); }
bool Conversions::readkp() { return readInto(Field::Text6); }
bool Conversions::readphi() { return readInto(Field::Text7); }

void Conversions::run(Chain chain)
{
    switch (chain) {
    case Chain::fromrx:
        return fromrx();
    case Chain::fromku:
        return fromku();
    case Chain::fromkp:
        return fromkp();
    case Chain::fromks:
        return fromks();
    case Chain::fromkb:
        return fromkb();
    }
}

void Conversions::fromrx()
{
    m_p.ro = readro();
    // Both readers run even when the first fails, so the user sees every
    // bad field at once.
    const bool f1 = readrn();
    const bool f2 = readxn();
    if (!f1 || !f2)
        return;

    const double off = m_p.rn < m_p.ro ? m_p.pi1 : 0;
    // A matched load would make ro - rn zero below; the nudge is far below
    // anything the fields show.
    if (m_p.rn == m_p.ro)
        m_p.rn = m_p.ro + 1e-6;

    // Gamma through |Gamma|^2 as a ratio of squares and its phase as two
    // arctangents: the chain's own route, whose digits the fields show, so
    // it does not go through rf::reflectionOf (whose complex quotient
    // differs in the last bits).
    const double xx = squared(m_p.xn);
    m_p.ku = m::sqrt(m::div(m::add(xx, squared(m::sub(m_p.rn, m_p.ro))),
                            m::add(xx, squared(m::add(m_p.rn, m_p.ro)))));
    const double a1 = m::atan(m::div(m_p.xn, m::add(m_p.rn, m_p.ro)));
    const double a2 = m::atan(m::div(m_p.xn, m::sub(m_p.ro, m_p.rn)));
    m_p.phi = off - (a1 + a2);

    m_fields.gr(m_p.ku, m_p.phi);
    m_fields.setText(Field::Text7, showphi(m_p.phi, m_p.pi1));
    m_fields.setText(Field::Text5, threeDecimals(m_p.ku));
    m_fields.setText(Field::Text6, threeDecimals(squared(m_p.ku)));
    calcks();
}

void Conversions::fromku()
{
    const bool f1 = readku();
    const bool f2 = readphi();
    if (!f1 || !f2)
        return;
    m_fields.setText(Field::Text6, threeDecimals(squared(m_p.ku)));
    calcrx();
    calcks();
}

void Conversions::fromkp()
{
    const bool f1 = readkp();
    const bool f2 = readphi();
    if (!f1 || !f2)
        return;
    m_p.ku = m::sqrt(m_p.kp);
    m_fields.setText(Field::Text5, threeDecimals(m_p.ku));
    calcrx();
    calcks();
}

void Conversions::fromks()
{
    if (!readks())
        return;
    m_p.kb = m::div(1, m_p.ks);
    m_fields.setText(Field::Text4, threeDecimals(m_p.kb));
    calcku();
}

void Conversions::fromkb()
{
    if (!readkb())
        return;
    m_p.ks = m_p.kb == 0 ? kInfinity : m::div(1, m_p.kb);
    m_fields.setText(Field::Text3, showks(m_p.ks));
    calcku();
}

void Conversions::calcku()
{
    m_p.ku = m::div(m::sub(m_p.ks, 1), m::add(m_p.ks, 1));
    m_fields.setText(Field::Text5, threeDecimals(m_p.ku));
    m_fields.setText(Field::Text6, threeDecimals(squared(m_p.ku)));
    // A bad phase only keeps the load and the plot as they were.
    if (readphi())
        calcrx();
}

void Conversions::calcrx()
{
    m_p.ro = readro();
    m_fields.gr(m_p.ku, m_p.phi);

    const Load load = loadFromReflection(m_p.ku, m_p.phi, m_p.ro, m_p.pi1);
    m_p.xn = load.xn;
    m_p.rn = load.rn;
    m_fields.setText(Field::Text1, rxText(m_p.rn));
    m_fields.setText(Field::Text2, rxText(m_p.xn));
}

void Conversions::calcks()
{
    m_p.kb = (1 - m_p.ku) / (m_p.ku + 1);
    m_p.ks = m_p.kb == 0 ? kInfinity : m::div(1, m_p.kb);
    m_fields.setText(Field::Text4, threeDecimals(m_p.kb));
    m_fields.setText(Field::Text3, showks(m_p.ks));
}

} // namespace calculator

#include "calculator/conversions.h"

#include "calculator/display_rules.h"
#include "runtime/checked_math.h"

namespace calculator {

namespace m = runtime::checked;

namespace {

double squared(double v)
{
    return m::mul(v, v);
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

    const double xx = squared(m_p.xn);
    m_p.ku = m::sqrt(m::div(m::add(xx, squared(m::sub(m_p.rn, m_p.ro))),
                            m::add(xx, squared(m::add(m_p.rn, m_p.ro)))));
    const double a1 = m::atan(m::div(m_p.xn, m::add(m_p.rn, m_p.ro)));
    const double a2 = m::atan(m::div(m_p.xn, m::sub(m_p.ro, m_p.rn)));
    m_p.phi = off - (a1 + a2);

    m_fields.gr();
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
    m_fields.gr();

    const double ku = m_p.ku;
    const double ro = m_p.ro;
    const double kk = squared(ku);
    const double d = kk + (1 - 2 * ku * m::cos(m_p.phi));
    if (d > 0) {
        // Z = Z0 (1 + G) / (1 - G) with G = ku e^(j phi), split into its real
        // and imaginary parts over the common |1 - G|^2 = d. Unlike going
        // through |Z| and tan(phi), this stays exact at +-90 degrees and
        // never takes the root of a negative number at ku = 1.
        m_p.rn = m::div(m::mul(ro, 1 - kk), d);
        m_p.xn = m::div(m::mul(ro, 2 * ku * m::sin(m_p.phi)), d);
    } else {
        // G = 1 (d is zero, or below it only through rounding): an open
        // circuit, shown through the infinite impedance magnitude.
        const double zz = squared(kInfinity);
        m_p.xn = m::div(m::mul(m::tan(m_p.phi), zz - squared(ro)), 2 * ro);
        m_p.rn = m::sqrt(m::sub(zz, squared(m_p.xn)));
    }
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

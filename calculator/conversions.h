#pragma once
// The recalculation chains of the main window: from the load impedance or
// any one reflection quantity to all the others. They reach the window only
// through FormaFields, so they run the same against the real window and a
// test's fake.

#include <cstdint>
#include <string>

#include "calculator/entry.h"
#include "calculator/parameter_set.h"

namespace calculator {

// 9999999 stands for an infinite VSWR or an infinite impedance magnitude.
inline constexpr double kInfinity = 9999999;

class FormaFields {
public:
    virtual std::string text(Field field) const = 0;
    virtual void setText(Field field, const std::string& text) = 0;
    // Item value of the selected entry of the wave impedance list.
    virtual std::int32_t selectedImpedance() const = 0;
    // Modal box with the stop icon, an OK button and an empty title.
    virtual void showMessage(const std::string& prompt) = 0;
    // Refreshes the voltage plot for the reflection the chain has reached.
    virtual void gr(double ku, double phi) = 0;

protected:
    FormaFields() = default;
    ~FormaFields() = default;
    FormaFields(const FormaFields&) = default;
    FormaFields& operator=(const FormaFields&) = default;
};

class Conversions {
public:
    Conversions(ParameterSet& parameters, FormaFields& fields) noexcept
        : m_p(parameters), m_fields(fields)
    {
    }

    // The readers. readro gives the list's item value; the others store
    // their variable and return true, or show their message and return
    // false with the variable unchanged.
    std::int32_t readro();
    bool readrn();
    bool readxn();
    bool readks();
    bool readkb();
    bool readku();
    bool readkp();
    bool readphi();

    // The chains, started by Enter in a field.
    void fromrx();
    void fromku();
    void fromkp();
    void fromks();
    void fromkb();
    void run(Chain chain);

    // Steps the chains share.
    void calcrx();
    void calcks();
    void calcku();

private:
    bool readInto(Field field);

    ParameterSet& m_p;
    FormaFields& m_fields;
};

} // namespace calculator

#pragma once
/// @file
/// The automation Variant: the one value type that crosses late-bound calls,
/// property bags and events.

#include <cstdint>
#include <string>
#include <variant>

#include "automation/array.h"
#include "automation/unknown.h"
#include "automation/var_type.h"
#include "runtime/automation_types.h"

namespace automation {

/// A value of one of the automation types (VarType): what dispatch calls,
/// events and property bags carry. A by-reference Variant points at another
/// one that holds the value.
class Variant {
public:
    /// Empty.
    Variant() noexcept = default;
    ///@{
    /// A value of the type the C++ type stands for: I2, I4, R8, BStr (a
    /// text, UTF-8) or Dispatch (an object reference, null for Nothing).
    Variant(std::int16_t v) : m_type(VarType::I2), m_value(v) {}
    Variant(std::int32_t v) : m_type(VarType::I4), m_value(v) {}
    Variant(double v) : m_type(VarType::R8), m_value(v) {}
    Variant(std::string v) : m_type(VarType::BStr), m_value(std::move(v)) {}
    Variant(const char* v) : Variant(std::string(v)) {}
    Variant(ComPtr<IDispatch> v) : m_type(VarType::Dispatch), m_value(std::move(v)) {}
    ///@}
    /// An array; its type is Array | the element type.
    Variant(Array v) : m_type(arrayOf(v.elementType())), m_value(std::move(v)) {}
    Variant(bool) = delete;  ///< use Variant::boolean to say which boolean is meant

    ///@{
    /// A Bool: True (-1) or False (0) from a C++ bool, or the 16 bits of an
    /// automation boolean as they are.
    static Variant boolean(bool v) { return fromVBool(runtime::toVBool(v)); }
    static Variant fromVBool(runtime::VBool v) { Variant r; r.m_type = VarType::Bool; r.m_value = runtime::bitsOf(v); return r; }
    ///@}
    /// The "missing optional argument" marker a caller passes for an omitted
    /// parameter.
    static Variant missing() { Variant r; r.m_type = VarType::Error; r.m_value = DISP_E_PARAMNOTFOUND; return r; }
    /// An object reference without dispatch (Unknown).
    static Variant unknown(ComPtr<IUnknown> v) { Variant r; r.m_type = VarType::Unknown; r.m_value = std::move(v); return r; }
    /// A by-reference Variant pointing at target (which must outlive it).
    static Variant byRef(Variant& target) { Variant r; r.m_type = target.m_type; r.m_ref = &target; return r; }

    /// The type of the value (for a by-reference Variant: of its target).
    VarType type() const noexcept { return m_ref ? m_ref->type() : m_type; }
    /// Whether this Variant points at another that holds the value.
    bool isByRef() const noexcept { return m_ref != nullptr; }
    /// Whether it is the "missing optional argument" marker.
    bool isMissing() const noexcept { return type() == VarType::Error; }
    /// Whether it holds no value.
    bool isEmpty() const noexcept { return type() == VarType::Empty; }
    /// The value itself, following a by-reference Variant to its target.
    const Variant& deref() const noexcept { return m_ref ? *m_ref : *this; }
    /// The Variant a member writes to: the target of a by-reference one.
    Variant& target() noexcept { return m_ref ? *m_ref : *this; }

    ///@{
    /// Raw accessors; they require the exact type (else type mismatch).
    std::int16_t i2() const;
    std::int32_t i4() const;
    double r8() const;
    runtime::VBool boolValue() const;
    const std::string& bstr() const;
    IDispatch* dispatch() const;  ///< may be null for a Nothing reference
    IUnknown* unknownPtr() const;
    const Array& array() const;  ///< any array type
    ///@}

    /// Coercion as automation does it: numbers to numbers with ties to even
    /// and the overflow error; text to number by the locale-aware conversion
    /// (type mismatch when it is not a number); numbers to text by the plain
    /// number text; booleans as -1/0 (to text "True"/"False"); Empty as 0 or
    /// ""; an object to its default value (DISPID 0) where it has one; type
    /// mismatch otherwise. Coercing to VarType::Variant returns the value.
    /// An array coerces only to an array, element by element (Array::coerce);
    /// to the same array type without copying its elements.
    Variant coerce(VarType to) const;

    ///@{
    /// Conversions used by implementations: coerce, then take the value.
    std::int16_t toI2() const { return coerce(VarType::I2).i2(); }
    std::int32_t toI4() const { return coerce(VarType::I4).i4(); }
    double toR8() const { return coerce(VarType::R8).r8(); }
    runtime::VBool toBool() const { return coerce(VarType::Bool).boolValue(); }
    std::string toBStr() const { return coerce(VarType::BStr).bstr(); }
    ///@}

    /// Same type and equal value (by-reference followed); objects compare by
    /// pointer. Used by the property bag's omit-if-default rule with
    /// numeric comparison across I2/I4/R8/Bool.
    friend bool operator==(const Variant& a, const Variant& b);

private:
    using Storage = std::variant<std::monostate, std::int16_t, std::int32_t, double, std::string,
                                 ComPtr<IDispatch>, ComPtr<IUnknown>, Array>;
    VarType m_type = VarType::Empty;
    Storage m_value;
    Variant* m_ref = nullptr;
};

/// Numeric equality across I2, I4, R8 and Bool (-10.0 equals the integer
/// -10); texts by content; false across other types.
bool valuesEqual(const Variant& a, const Variant& b);

} // namespace automation

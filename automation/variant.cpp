#include "automation/variant.h"

#include <cmath>

#include "automation/dispatch.h"
#include "runtime/number_text.h"
#include "runtime/rounding.h"

namespace automation {

namespace {

using runtime::ErrorKind;

// An object's default value may itself be an object; a chain longer than
// this is taken to be a cycle.
constexpr int kMaxDefaultValueDepth = 8;

[[noreturn]] void mismatch(VarType from, VarType to)
{
    runtime::raise(ErrorKind::TypeMismatch,
                   std::string("cannot convert ") + varTypeName(from) + " to " + varTypeName(to));
}

bool isNumber(VarType t) noexcept
{
    return t == VarType::I2 || t == VarType::I4 || t == VarType::R8 || t == VarType::Bool;
}

double numberOf(const Variant& v)
{
    switch (v.type()) {
    case VarType::I2:
        return v.i2();
    case VarType::I4:
        return v.i4();
    case VarType::R8:
        return v.r8();
    case VarType::Bool:
        return runtime::bitsOf(v.boolValue());
    default:
        mismatch(v.type(), VarType::R8);
    }
}

double numberFromText(const std::string& text, VarType to)
{
    if (const auto value = runtime::parseNumber(text))
        return *value;
    runtime::raise(ErrorKind::TypeMismatch,
                   "\"" + text + "\" is not a number (" + varTypeName(to) + " expected)");
}

// The value of an object's default member (a property get of DISPID 0).
Variant defaultValueOf(IDispatch* object, VarType to)
{
    if (!object)
        runtime::raise(ErrorKind::TypeMismatch, std::string("no object to convert to ") + varTypeName(to));
    DispParams params;
    Variant result;
    ExcepInfo excepInfo;
    std::uint32_t argError = 0;
    const HRESULT hr = object->Invoke(0, kNullGuid, 0, DISPATCH_PROPERTYGET, params, &result, &excepInfo, &argError);
    if (hr == DISP_E_MEMBERNOTFOUND || hr == DISP_E_BADPARAMCOUNT || hr == DISP_E_PARAMNOTOPTIONAL)
        runtime::raise(ErrorKind::TypeMismatch,
                       std::string("the object has no default value to convert to ") + varTypeName(to));
    throwIfInvokeFailed(hr, excepInfo, argError);
    return result;
}

ComPtr<IDispatch> dispatchOf(IUnknown* object)
{
    if (!object)
        return {};
    void* out = nullptr;
    if (failed(object->QueryInterface(IID_IDispatch, &out)) || !out)
        mismatch(VarType::Unknown, VarType::Dispatch);
    return ComPtr<IDispatch>::adopt(static_cast<IDispatch*>(out));
}

ComPtr<IUnknown> unknownOf(IDispatch* object)
{
    if (!object)
        return {};
    void* out = nullptr;
    if (failed(object->QueryInterface(IID_IUnknown, &out)) || !out)
        mismatch(VarType::Dispatch, VarType::Unknown);
    return ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(out));
}

Variant coerceValue(const Variant& v, VarType to, int depth);

Variant coerceObject(const Variant& v, VarType to, int depth)
{
    if (to == VarType::Dispatch)
        return Variant(dispatchOf(v.unknownPtr()));
    if (to == VarType::Unknown)
        return Variant::unknown(unknownOf(v.dispatch()));
    if (depth >= kMaxDefaultValueDepth)
        runtime::raise(ErrorKind::TypeMismatch, "the object's default value is an object again");
    const ComPtr<IDispatch> object = v.type() == VarType::Dispatch ? ComPtr<IDispatch>(v.dispatch())
                                                                    : dispatchOf(v.unknownPtr());
    return coerceValue(defaultValueOf(object.get(), to), to, depth + 1);
}

Variant coerceValue(const Variant& v, VarType to, int depth)
{
    const VarType from = v.type();
    if (to == VarType::Variant || from == to)
        return v;
    if (isArray(from) && isArray(to))
        return Variant(v.array().coerce(elementOf(to)));
    if (from == VarType::Dispatch || from == VarType::Unknown)
        return coerceObject(v, to, depth);
    if (from != VarType::Empty && !isNumber(from) && from != VarType::BStr)
        mismatch(from, to);  // Error (a missing argument) converts to nothing

    switch (to) {
    case VarType::I2:
        if (from == VarType::I4)
            return Variant(runtime::toInt16(v.i4()));
        if (from == VarType::BStr)
            return Variant(runtime::toInt16(numberFromText(v.bstr(), to)));
        return Variant(from == VarType::Empty ? std::int16_t{0} : runtime::toInt16(numberOf(v)));
    case VarType::I4:
        if (from == VarType::BStr)
            return Variant(runtime::toInt32(numberFromText(v.bstr(), to)));
        return Variant(from == VarType::Empty ? std::int32_t{0} : runtime::toInt32(numberOf(v)));
    case VarType::R8:
        if (from == VarType::BStr)
            return Variant(numberFromText(v.bstr(), to));
        return Variant(from == VarType::Empty ? 0.0 : numberOf(v));
    case VarType::Bool:
        if (from == VarType::BStr) {
            if (namesEqual(v.bstr(), "True"))
                return Variant::boolean(true);
            if (namesEqual(v.bstr(), "False"))
                return Variant::boolean(false);
            return Variant::boolean(numberFromText(v.bstr(), to) != 0.0);
        }
        return Variant::boolean(from != VarType::Empty && numberOf(v) != 0.0);
    case VarType::BStr:
        if (from == VarType::Empty)
            return Variant(std::string());
        if (from == VarType::Bool)
            return Variant(v.boolValue() != runtime::VFalse ? "True" : "False");
        return Variant(runtime::plainNumberText(numberOf(v)));
    default:
        mismatch(from, to);
    }
}

} // namespace

const char* varTypeName(VarType type) noexcept
{
    if (isArray(type)) {
        switch (elementOf(type)) {
        case VarType::R8:
            return "Double()";
        case VarType::I4:
            return "Long()";
        case VarType::BStr:
            return "String()";
        case VarType::Variant:
            return "Variant()";
        default:
            return "array";
        }
    }
    switch (type) {
    case VarType::Empty:
        return "Empty";
    case VarType::I2:
        return "Integer";
    case VarType::I4:
        return "Long";
    case VarType::R8:
        return "Double";
    case VarType::BStr:
        return "String";
    case VarType::Dispatch:
        return "Object";
    case VarType::Error:
        return "Error";
    case VarType::Bool:
        return "Boolean";
    case VarType::Variant:
        return "Variant";
    case VarType::Unknown:
        return "Unknown";
    case VarType::Array:
        break;
    }
    return "unknown type";
}

std::int16_t Variant::i2() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::I2)
        mismatch(v.m_type, VarType::I2);
    return std::get<std::int16_t>(v.m_value);
}

std::int32_t Variant::i4() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::I4)
        mismatch(v.m_type, VarType::I4);
    return std::get<std::int32_t>(v.m_value);
}

double Variant::r8() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::R8)
        mismatch(v.m_type, VarType::R8);
    return std::get<double>(v.m_value);
}

runtime::VBool Variant::boolValue() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::Bool)
        mismatch(v.m_type, VarType::Bool);
    return runtime::VBool{std::get<std::int16_t>(v.m_value)};
}

const std::string& Variant::bstr() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::BStr)
        mismatch(v.m_type, VarType::BStr);
    return std::get<std::string>(v.m_value);
}

IDispatch* Variant::dispatch() const
{
    const Variant& v = deref();
    if (v.m_type != VarType::Dispatch)
        mismatch(v.m_type, VarType::Dispatch);
    return std::get<ComPtr<IDispatch>>(v.m_value).get();
}

IUnknown* Variant::unknownPtr() const
{
    const Variant& v = deref();
    if (v.m_type == VarType::Dispatch)
        return std::get<ComPtr<IDispatch>>(v.m_value).get();
    if (v.m_type != VarType::Unknown)
        mismatch(v.m_type, VarType::Unknown);
    return std::get<ComPtr<IUnknown>>(v.m_value).get();
}

const Array& Variant::array() const
{
    const Variant& v = deref();
    if (!isArray(v.m_type))
        mismatch(v.m_type, arrayOf(VarType::Variant));
    return std::get<Array>(v.m_value);
}

Variant Variant::coerce(VarType to) const
{
    return coerceValue(deref(), to, 0);
}

bool operator==(const Variant& a, const Variant& b)
{
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    return x.m_type == y.m_type && x.m_value == y.m_value;
}

bool valuesEqual(const Variant& a, const Variant& b)
{
    const Variant& x = a.deref();
    const Variant& y = b.deref();
    if (isNumber(x.type()) && isNumber(y.type()))
        return numberOf(x) == numberOf(y);
    if (x.type() == VarType::BStr && y.type() == VarType::BStr)
        return x.bstr() == y.bstr();
    return x.type() == y.type() && x == y;
}

} // namespace automation

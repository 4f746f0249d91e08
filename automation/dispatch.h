#pragma once
// The generic dispatcher, the typed thunks that let a description call the
// same member functions the dual function table holds, and the client-side
// helpers for late-bound calls.

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>

#include "automation/type_description.h"
#include "automation/variant.h"

namespace automation {

// --- server side -----------------------------------------------------------

// Answers IDispatch::GetIDsOfNames from a description.
HRESULT dispatchGetIDsOfNames(const InterfaceDescription& description, const std::string* names,
                              std::uint32_t count, DISPID* ids) noexcept;

// Answers IDispatch::Invoke from a description: finds the member by DISPID
// and kind (DISP_E_MEMBERNOTFOUND when there is none of that kind), checks
// the argument count (DISP_E_BADPARAMCOUNT; DISP_E_PARAMNOTOPTIONAL for a
// missing required one), coerces each argument to its declared type
// (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with *argError set), calls the
// thunk, and turns a failing member into DISP_E_EXCEPTION with excepInfo
// filled from the thread's error information.
HRESULT dispatchInvoke(const InterfaceDescription& description, void* self, DISPID member, std::uint16_t flags,
                       DispParams& params, Variant* result, ExcepInfo* excepInfo,
                       std::uint32_t* argError) noexcept;

namespace detail {

template <class T>
struct ArgFrom;
template <>
struct ArgFrom<double> { static double get(Variant& v) { return v.deref().toR8(); } };
template <>
struct ArgFrom<std::int16_t> { static std::int16_t get(Variant& v) { return v.deref().type() == VarType::Bool ? v.deref().boolValue() : v.deref().toI2(); } };
template <>
struct ArgFrom<std::int32_t> { static std::int32_t get(Variant& v) { return v.deref().toI4(); } };
template <>
struct ArgFrom<const std::string&> { static const std::string& get(Variant& v) { return v.deref().bstr(); } };
template <>
struct ArgFrom<const Variant&> { static const Variant& get(Variant& v) { return v.deref(); } };
template <>
struct ArgFrom<IDispatch*> { static IDispatch* get(Variant& v) { return v.deref().dispatch(); } };

template <class T>
struct ResultTo;
template <>
struct ResultTo<double> { static Variant make(double v) { return Variant(v); } };
template <>
struct ResultTo<std::int16_t> { static Variant make(std::int16_t v) { return Variant(v); } };
template <>
struct ResultTo<std::int32_t> { static Variant make(std::int32_t v) { return Variant(v); } };
template <>
struct ResultTo<std::string> { static Variant make(std::string v) { return Variant(std::move(v)); } };
template <class I>
    requires std::derived_from<I, IDispatch>
struct ResultTo<I*> {
    // The member handed over one reference; the Variant adopts it.
    static Variant make(I* v) { return Variant(ComPtr<IDispatch>::adopt(v)); }
};

template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<T*> : std::bool_constant<!std::is_same_v<T*, IDispatch*>> {};

template <auto Method>
struct MemberTraits;
template <class C, class... A, HRESULT (C::*M)(A...)>
struct MemberTraits<M> {
    using Class = C;
    using Args = std::tuple<A...>;
};

template <class C, auto M, class... A, std::size_t... I>
HRESULT callIn(void* self, [[maybe_unused]] std::span<Variant> args, std::index_sequence<I...>)
{
    return (static_cast<C*>(self)->*M)(ArgFrom<std::tuple_element_t<I, std::tuple<A...>>>::get(args[I])...);
}

template <class C, auto M, class Out, class... A, std::size_t... I>
HRESULT callOut(void* self, [[maybe_unused]] std::span<Variant> args, Variant* result, std::index_sequence<I...>)
{
    Out value{};
    HRESULT hr = (static_cast<C*>(self)->*M)(ArgFrom<std::tuple_element_t<I, std::tuple<A...>>>::get(args[I])...,
                                             &value);
    if (succeeded(hr) && result)
        *result = ResultTo<Out>::make(std::move(value));
    else if (succeeded(hr))
        (void)ResultTo<Out>::make(std::move(value));  // releases an object nobody asked for
    return hr;
}

// Whether the last parameter receives the member's value. A member without
// parameters must not name a last element, so the test is split in two.
template <class... A>
constexpr bool endsWithOut()
{
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return IsOut<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::value;
}

template <class C, auto M, class... A>
HRESULT thunkImpl(void* self, std::span<Variant> args, Variant* result)
{
    if constexpr (endsWithOut<A...>()) {
        using Last = std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>;
        using Out = std::remove_pointer_t<Last>;
        return [&]<std::size_t... I>(std::index_sequence<I...> seq) {
            return callOut<C, M, Out, std::tuple_element_t<I, std::tuple<A...>>...>(self, args, result, seq);
        }(std::make_index_sequence<sizeof...(A) - 1>{});
    } else {
        (void)result;
        return callIn<C, M, A...>(self, args, std::index_sequence_for<A...>{});
    }
}

template <auto M, class Tuple>
struct ThunkFor;
template <auto M, class... A>
struct ThunkFor<M, std::tuple<A...>> {
    static HRESULT call(void* self, std::span<Variant> args, Variant* result)
    {
        return thunkImpl<typename MemberTraits<M>::Class, M, A...>(self, args, result);
    }
};

} // namespace detail

// The thunk of a member function of an interface class:
//   {"ScaleLeft", 0x68030005, MemberKind::PropertyGet, {}, VarType::R8, thunk<&Graphic::get_ScaleLeft>()}
// In-parameters map from double, std::int16_t (I2 and Bool), std::int32_t,
// const std::string& (BStr), const Variant& (VARIANT, by reference or not)
// and IDispatch*; a trailing pointer parameter (double*, std::int16_t*,
// std::int32_t*, std::string*, I** for an interface I) receives the value.
template <auto Method>
constexpr MemberThunk thunk()
{
    return &detail::ThunkFor<Method, typename detail::MemberTraits<Method>::Args>::call;
}

// --- client side -----------------------------------------------------------

// Late-bound calls by DISPID. Each throws the runtime::RuntimeError that a
// failure stands for: the member's own error (from DISP_E_EXCEPTION) keeps
// its kind and message; a dispatch failure (unknown member, wrong count,
// type mismatch) becomes the corresponding error.
Variant invokeMethod(IDispatch* object, DISPID id, std::initializer_list<Variant> args = {});
Variant getProperty(IDispatch* object, DISPID id, std::initializer_list<Variant> args = {});
void putProperty(IDispatch* object, DISPID id, Variant value);
// The DISPID of a member name (case-blind); the error for an unknown name.
DISPID idOfName(IDispatch* object, const std::string& name);

// Turns the outcome of an Invoke into an exception (used by the helpers
// above and by hosts that call Invoke themselves).
void throwIfInvokeFailed(HRESULT hr, const ExcepInfo& excepInfo, std::uint32_t argError);

} // namespace automation

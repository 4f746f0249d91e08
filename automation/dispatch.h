#pragma once
/// @file
/// The generic dispatcher, the typed thunks that let a description call the
/// same member functions the dual function table holds, and the client-side
/// helpers for late-bound calls.

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "automation/type_description.h"
#include "automation/variant.h"
#include "runtime/error.h"

namespace automation {

// --- server side -----------------------------------------------------------

/// Answers IDispatch::GetIDsOfNames from a description.
HRESULT dispatchGetIDsOfNames(const InterfaceDescription& description, const std::string* names,
                              std::uint32_t count, DISPID* ids) noexcept;

/// Answers IDispatch::Invoke from a description: finds the member by DISPID
/// and kind (DISP_E_MEMBERNOTFOUND when there is none of that kind), checks
/// the argument count (DISP_E_BADPARAMCOUNT; DISP_E_PARAMNOTOPTIONAL for a
/// missing required one), coerces each argument to its declared type
/// (DISP_E_TYPEMISMATCH or DISP_E_OVERFLOW with *argError set), calls the
/// thunk, and turns a failing member into DISP_E_EXCEPTION with excepInfo
/// filled from the thread's error information.
HRESULT dispatchInvoke(const InterfaceDescription& description, void* self, DISPID member, std::uint16_t flags,
                       DispParams& params, Variant* result, ExcepInfo* excepInfo,
                       std::uint32_t* argError) noexcept;

/// The function-table entry of a virtual member function, or
/// kNoFunctionTableEntry for another member function. Under the Itanium C++
/// ABI (g++ and clang on Linux) a pointer to a virtual member function holds
/// 1 + the byte offset of its slot in the table; a pointer to any other
/// member function holds its (even) address.
template <class MemberPointer>
std::size_t functionTableEntryOf(MemberPointer member) noexcept
{
    static_assert(sizeof(MemberPointer) >= sizeof(std::uintptr_t), "not a member function pointer");
    std::uintptr_t word = 0;
    std::memcpy(&word, &member, sizeof word);
    if ((word & 1) == 0)
        return kNoFunctionTableEntry;
    return static_cast<std::size_t>((word - 1) / sizeof(void*));
}

namespace detail {

/// The automation type of a C++ parameter or value type: what a description
/// declares for it, and so what Invoke coerces an argument to.
template <class T>
struct AutomationType;
template <>
struct AutomationType<double> { static constexpr VarType type = VarType::R8; };
template <>
struct AutomationType<std::int16_t> { static constexpr VarType type = VarType::I2; };
template <>
struct AutomationType<std::int32_t> { static constexpr VarType type = VarType::I4; };
template <>
struct AutomationType<runtime::VBool> { static constexpr VarType type = VarType::Bool; };
template <>
struct AutomationType<std::string> { static constexpr VarType type = VarType::BStr; };
template <>
struct AutomationType<const std::string&> { static constexpr VarType type = VarType::BStr; };
template <>
struct AutomationType<const Variant&> { static constexpr VarType type = VarType::Variant; };
template <class I>
    requires std::derived_from<I, IDispatch>
struct AutomationType<I*> { static constexpr VarType type = VarType::Dispatch; };
template <class T>
struct AutomationType<ArrayView<T>> { static constexpr VarType type = arrayOf(AutomationType<T>::type); };

template <class T>
struct ArgFrom;
template <>
struct ArgFrom<double> { static double get(Variant& v) { return v.deref().toR8(); } };
template <>
struct ArgFrom<std::int16_t> { static std::int16_t get(Variant& v) { return v.deref().toI2(); } };
template <>
struct ArgFrom<std::int32_t> { static std::int32_t get(Variant& v) { return v.deref().toI4(); } };
template <>
struct ArgFrom<runtime::VBool> { static runtime::VBool get(Variant& v) { return v.deref().toBool(); } };
template <>
struct ArgFrom<const std::string&> { static const std::string& get(Variant& v) { return v.deref().bstr(); } };
template <>
struct ArgFrom<const Variant&> { static const Variant& get(Variant& v) { return v.deref(); } };
template <>
struct ArgFrom<IDispatch*> { static IDispatch* get(Variant& v) { return v.deref().dispatch(); } };
/// The argument was coerced to the array type the parameter declares, so its
/// elements are read in place.
template <>
struct ArgFrom<DoubleArrayView> { static DoubleArrayView get(Variant& v) { return v.deref().array().doubles(); } };
template <>
struct ArgFrom<LongArrayView> { static LongArrayView get(Variant& v) { return v.deref().array().longs(); } };
template <>
struct ArgFrom<TextArrayView> { static TextArrayView get(Variant& v) { return v.deref().array().texts(); } };

template <class T>
struct ResultTo;
template <>
struct ResultTo<double> { static Variant make(double v) { return Variant(v); } };
template <>
struct ResultTo<std::int16_t> { static Variant make(std::int16_t v) { return Variant(v); } };
template <>
struct ResultTo<std::int32_t> { static Variant make(std::int32_t v) { return Variant(v); } };
template <>
struct ResultTo<runtime::VBool> { static Variant make(runtime::VBool v) { return Variant::fromVBool(v); } };
template <>
struct ResultTo<std::string> { static Variant make(std::string v) { return Variant(std::move(v)); } };
template <class I>
    requires std::derived_from<I, IDispatch>
struct ResultTo<I*> {
    /// The member handed over one reference; the Variant adopts it.
    static Variant make(I* v) { return Variant(ComPtr<IDispatch>::adopt(v)); }
};

template <class T>
struct IsOut : std::false_type {};
template <class T>
struct IsOut<T*> : std::bool_constant<!std::is_same_v<T*, IDispatch*>> {};

/// Whether the last parameter receives the member's value. A member without
/// parameters must not name a last element, so the test is split in two.
template <class... A>
constexpr bool endsWithOut()
{
    if constexpr (sizeof...(A) == 0)
        return false;
    else
        return IsOut<std::tuple_element_t<sizeof...(A) - 1, std::tuple<A...>>>::value;
}

template <auto Method>
struct MemberTraits;
template <class C, class... A, HRESULT (C::*M)(A...)>
struct MemberTraits<M> {
    using Class = C;
    using Args = std::tuple<A...>;
    static constexpr bool hasOut = endsWithOut<A...>();
    /// The parameters a caller passes: all but the one receiving the value.
    static constexpr std::size_t inCount = sizeof...(A) - (hasOut ? 1 : 0);
    /// The declared types of the passed parameters, in order.
    static constexpr auto inTypes()
    {
        return []<std::size_t... I>(std::index_sequence<I...>) {
            return std::array<VarType, inCount>{AutomationType<std::tuple_element_t<I, Args>>::type...};
        }(std::make_index_sequence<inCount>{});
    }
    static constexpr VarType resultType()
    {
        if constexpr (hasOut)
            return AutomationType<std::remove_pointer_t<std::tuple_element_t<sizeof...(A) - 1, Args>>>::type;
        else
            return VarType::Empty;
    }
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
        (void)ResultTo<Out>::make(std::move(value));  ///< releases an object nobody asked for
    return hr;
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

template <auto Method, std::size_t N>
MemberDescription describe(std::string_view name, DISPID id, MemberKind kind, std::span<const ParamName, N> names)
{
    using Traits = MemberTraits<Method>;
    static_assert(N == Traits::inCount, "one parameter name for each parameter the caller passes");
    constexpr auto types = Traits::inTypes();
    std::vector<ParamDescription> params;
    params.reserve(N);
    for (std::size_t i = 0; i < N; ++i) {
        // A VARIANT parameter reaches the member as the caller passed it,
        // by reference or not.
        params.push_back({names[i].name, types[i], types[i] == VarType::Variant, names[i].optional});
    }
    return {name, id, kind, std::move(params), Traits::resultType(),
            &ThunkFor<Method, typename Traits::Args>::call, functionTableEntryOf(Method)};
}

} // namespace detail

/// The thunk of a member function of an interface class. In-parameters map
/// from double, std::int16_t (I2), std::int32_t (I4), runtime::VBool (Bool),
/// const std::string& (BStr), const Variant& (VARIANT, by reference or not),
/// IDispatch* and the array views DoubleArrayView (Array | R8), LongArrayView
/// (Array | I4) and TextArrayView (Array | BStr); a trailing pointer parameter (double*, std::int16_t*,
/// std::int32_t*, runtime::VBool*, std::string*, I** for an interface I)
/// receives the value.
template <auto Method>
constexpr MemberThunk thunk()
{
    return &detail::ThunkFor<Method, typename detail::MemberTraits<Method>::Args>::call;
}

///@{
/// Descriptions of members. A description names the member function, its
/// DISPID and its parameters' names; the types, the result and the thunk
/// follow from the member function's signature, so they cannot disagree:
///   propertyGet<&Graphic::get_ScaleLeft>("ScaleLeft", 0x68030005)
///   method<&GraphicsDual::AddAxisX>("AddAxisX", id, {"ScaleLeft", "ScaleRight", "dx", optional("GraphicName")})
/// A put's value parameter is named "value" unless a name is given.
template <auto Method>
MemberDescription propertyGet(std::string_view name, DISPID id)
{
    static_assert(detail::MemberTraits<Method>::hasOut, "a property get ends with the parameter receiving the value");
    return detail::describe<Method, 0>(name, id, MemberKind::PropertyGet, {});
}
template <auto Method, std::size_t N>
MemberDescription propertyGet(std::string_view name, DISPID id, const ParamName (&indexNames)[N])
{
    static_assert(detail::MemberTraits<Method>::hasOut, "a property get ends with the parameter receiving the value");
    return detail::describe<Method, N>(name, id, MemberKind::PropertyGet, std::span<const ParamName, N>(indexNames));
}
template <auto Method>
MemberDescription propertyPut(std::string_view name, DISPID id, ParamName valueName = {"value"})
{
    static_assert(!detail::MemberTraits<Method>::hasOut && detail::MemberTraits<Method>::inCount == 1,
                  "a property put takes the new value only");
    const ParamName names[] = {valueName};
    return detail::describe<Method, 1>(name, id, MemberKind::PropertyPut, std::span<const ParamName, 1>(names));
}
template <auto Method>
MemberDescription method(std::string_view name, DISPID id)
{
    return detail::describe<Method, 0>(name, id, MemberKind::Method, {});
}
template <auto Method, std::size_t N>
MemberDescription method(std::string_view name, DISPID id, const ParamName (&paramNames)[N])
{
    return detail::describe<Method, N>(name, id, MemberKind::Method, std::span<const ParamName, N>(paramNames));
}
///@}
/// A member of a dispatch-only interface that the hosts' sinks serve, such
/// as an event: it has no thunk here.
inline MemberDescription sinkMethod(std::string_view name, DISPID id)
{
    return {name, id, MemberKind::Method, {}, VarType::Empty, nullptr};
}

// Events, described from a C++ signature as members are from their member
// functions: the description (sinkEvent), the raise (eventArguments) and a
// sink's reading (readEvent) all follow from the one signature, so that
// they cannot disagree:
//   using Click = void(double R, double X);
//   sinkEvent<Click>("Click", id, {"R", "X"})
namespace detail {

template <class Signature>
struct EventTraits;
template <class... A>
struct EventTraits<void(A...)> {
    using Args = std::tuple<A...>;
    static constexpr std::size_t count = sizeof...(A);
    static constexpr std::array<VarType, sizeof...(A)> types{AutomationType<A>::type...};
};

} // namespace detail

template <class Signature, std::size_t N>
MemberDescription sinkEvent(std::string_view name, DISPID id, const ParamName (&paramNames)[N])
{
    using Traits = detail::EventTraits<Signature>;
    static_assert(N == Traits::count, "one parameter name for each parameter of the event");
    std::vector<ParamDescription> params;
    params.reserve(N);
    for (std::size_t i = 0; i < N; ++i)
        params.push_back({paramNames[i].name, Traits::types[i]});
    return {name, id, MemberKind::Method, std::move(params), VarType::Empty, nullptr};
}
template <class Signature>
MemberDescription sinkEvent(std::string_view name, DISPID id)
{
    static_assert(detail::EventTraits<Signature>::count == 0, "name the event's parameters");
    return sinkMethod(name, id);
}

// The arguments of a raise, in declaration order, each as its declared type.
template <class Signature, class... Values>
std::vector<Variant> eventArguments(const Values&... values)
{
    using Args = typename detail::EventTraits<Signature>::Args;
    static_assert(sizeof...(Values) == std::tuple_size_v<Args>, "one value for each parameter of the event");
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return std::vector<Variant>{Variant(static_cast<std::tuple_element_t<I, Args>>(values))...};
    }(std::index_sequence_for<Values...>{});
}

// A sink's reading of an event's arguments as the declared types: another
// count is the invalid-argument error, a value that does not convert the
// conversion's error.
template <class Signature>
typename detail::EventTraits<Signature>::Args readEvent(std::span<Variant> args)
{
    using Traits = detail::EventTraits<Signature>;
    if (args.size() != Traits::count)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "the event carries " + std::to_string(Traits::count)
                                                                + " arguments, not " + std::to_string(args.size()));
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return typename Traits::Args{detail::ArgFrom<std::tuple_element_t<I, typename Traits::Args>>::get(args[I])...};
    }(std::make_index_sequence<Traits::count>{});
}

// --- client side -----------------------------------------------------------

///@{
/// Late-bound calls by DISPID. Each throws the runtime::RuntimeError that a
/// failure stands for: the member's own error (from DISP_E_EXCEPTION) keeps
/// its kind and message; a dispatch failure (unknown member, wrong count,
/// type mismatch) becomes the corresponding error.
Variant invokeMethod(IDispatch* object, DISPID id, std::initializer_list<Variant> args = {});
Variant getProperty(IDispatch* object, DISPID id, std::initializer_list<Variant> args = {});
void putProperty(IDispatch* object, DISPID id, Variant value);
///@}
/// The DISPID of a member name (case-blind); the error for an unknown name.
DISPID idOfName(IDispatch* object, const std::string& name);

/// Turns the outcome of an Invoke into an exception (used by the helpers
/// above and by hosts that call Invoke themselves).
void throwIfInvokeFailed(HRESULT hr, const ExcepInfo& excepInfo, std::uint32_t argError);

} // namespace automation

#include "automation/array.h"

#include <limits>
#include <type_traits>
#include <utility>
#include <variant>

#include "automation/variant.h"
#include "runtime/error.h"

namespace automation {

namespace {

using runtime::ErrorKind;

using Elements = std::variant<std::vector<double>, std::vector<std::int32_t>, std::vector<std::string>,
                              std::vector<Variant>>;

template <class T>
constexpr VarType elementTypeOf()
{
    if constexpr (std::is_same_v<T, double>)
        return VarType::R8;
    else if constexpr (std::is_same_v<T, std::int32_t>)
        return VarType::I4;
    else if constexpr (std::is_same_v<T, std::string>)
        return VarType::BStr;
    else
        return VarType::Variant;
}

void checkBounds(std::int32_t lowerBound, std::size_t size)
{
    const auto largestOffset =
        static_cast<std::uint64_t>(std::int64_t{std::numeric_limits<std::int32_t>::max()} - lowerBound);
    if (size > 0 && static_cast<std::uint64_t>(size - 1) > largestOffset)
        runtime::raise(ErrorKind::Overflow, "an array of " + std::to_string(size) + " elements from index "
                                                + std::to_string(lowerBound) + " has indexes beyond 32 bits");
}

[[noreturn]] void wrongElements(VarType held, VarType asked)
{
    runtime::raise(ErrorKind::TypeMismatch, std::string("the array holds ") + varTypeName(held) + " elements, not "
                                                + varTypeName(asked));
}

[[noreturn]] void elementFailed(std::int64_t index, const runtime::RuntimeError& error)
{
    throw runtime::RuntimeError(error.kind(), "element " + std::to_string(index) + ": "
                                                  + (error.detail().empty() ? std::string(error.what()) : error.detail()));
}

// Only numbers and texts become elements of another type: the default
// value of an object is a call into it, and Empty or a missing argument
// inside data is a hole, not a zero.
void requireConvertible(const Variant& element, VarType to)
{
    const VarType from = element.type();
    const bool convertible = from == VarType::I2 || from == VarType::I4 || from == VarType::R8
                             || from == VarType::Bool || from == VarType::BStr;
    if (!convertible)
        runtime::raise(ErrorKind::TypeMismatch,
                       std::string("cannot convert ") + varTypeName(from) + " to " + varTypeName(to));
}

double toDouble(const Variant& element)
{
    switch (element.type()) {
    case VarType::R8:
        return element.r8();
    case VarType::I4:
        return element.i4();
    case VarType::I2:
        return element.i2();
    default:
        requireConvertible(element, VarType::R8);
        return element.toR8();
    }
}

template <class Out>
Out convertElement(const Variant& element)
{
    if constexpr (std::is_same_v<Out, Variant>) {
        return element;
    } else if constexpr (std::is_same_v<Out, double>) {
        return toDouble(element);
    } else if constexpr (std::is_same_v<Out, std::int32_t>) {
        requireConvertible(element, VarType::I4);
        return element.toI4();
    } else {
        requireConvertible(element, VarType::BStr);
        return element.toBStr();
    }
}

template <class Out, class In>
Out convertElement(const In& element)
{
    if constexpr (std::is_same_v<In, Variant>)
        return convertElement<Out>(element);
    else if constexpr (std::is_same_v<Out, Variant>)
        return Variant(element);
    else if constexpr (std::is_same_v<Out, double> && std::is_same_v<In, std::int32_t>)
        return element;  // every 32-bit integer is a double
    else
        return convertElement<Out>(Variant(element));
}

template <class Out, class In>
std::vector<Out> convertAll(const std::vector<In>& in, std::int32_t lowerBound)
{
    std::vector<Out> out;
    out.reserve(in.size());
    for (std::size_t i = 0; i < in.size(); ++i) {
        try {
            out.push_back(convertElement<Out>(in[i]));
        } catch (const runtime::RuntimeError& error) {
            elementFailed(static_cast<std::int64_t>(lowerBound) + static_cast<std::int64_t>(i), error);
        }
    }
    return out;
}

} // namespace

struct Array::Data {
    std::int32_t lowerBound = 0;
    Elements elements;

    VarType type() const noexcept
    {
        return std::visit([](const auto& v) { return elementTypeOf<typename std::decay_t<decltype(v)>::value_type>(); },
                          elements);
    }
    std::size_t size() const noexcept
    {
        return std::visit([](const auto& v) { return v.size(); }, elements);
    }
};

Array::Array() : Array(std::vector<double>{}) {}

#define VELMORA_ARRAY_CONSTRUCTOR(T)                                                      \
    Array::Array(std::vector<T> elements, std::int32_t lowerBound)                         \
    {                                                                                     \
        checkBounds(lowerBound, elements.size());                                         \
        m_data = std::make_shared<const Data>(Data{lowerBound, Elements(std::move(elements))}); \
    }
VELMORA_ARRAY_CONSTRUCTOR(double)
VELMORA_ARRAY_CONSTRUCTOR(std::int32_t)
VELMORA_ARRAY_CONSTRUCTOR(std::string)
VELMORA_ARRAY_CONSTRUCTOR(Variant)
#undef VELMORA_ARRAY_CONSTRUCTOR

Array::Array(std::shared_ptr<const Data> data) noexcept : m_data(std::move(data)) {}

VarType Array::elementType() const noexcept
{
    return m_data->type();
}

std::int32_t Array::lowerBound() const noexcept
{
    return m_data->lowerBound;
}

std::size_t Array::size() const noexcept
{
    return m_data->size();
}

namespace {

template <class T>
std::span<const T> elementsOf(const Elements& elements)
{
    if (const auto* v = std::get_if<std::vector<T>>(&elements))
        return *v;
    wrongElements(std::visit([](const auto& held) { return elementTypeOf<typename std::decay_t<decltype(held)>::value_type>(); },
                             elements),
                  elementTypeOf<T>());
}

} // namespace

std::span<const double> Array::doubles() const
{
    return elementsOf<double>(m_data->elements);
}

std::span<const std::int32_t> Array::longs() const
{
    return elementsOf<std::int32_t>(m_data->elements);
}

std::span<const std::string> Array::texts() const
{
    return elementsOf<std::string>(m_data->elements);
}

std::span<const Variant> Array::variants() const
{
    return elementsOf<Variant>(m_data->elements);
}

Variant Array::at(std::size_t position) const
{
    return std::visit(
        [&](const auto& v) -> Variant {
            if (position >= v.size())
                runtime::raise(ErrorKind::OutOfRange, "array element " + std::to_string(position));
            return Variant(v[position]);
        },
        m_data->elements);
}

Array Array::coerce(VarType element) const
{
    if (element == elementType())
        return *this;
    const std::int32_t lower = lowerBound();
    return std::visit(
        [&](const auto& in) -> Array {
            switch (element) {
            case VarType::R8:
                return Array(convertAll<double>(in, lower), lower);
            case VarType::I4:
                return Array(convertAll<std::int32_t>(in, lower), lower);
            case VarType::BStr:
                return Array(convertAll<std::string>(in, lower), lower);
            case VarType::Variant:
                return Array(convertAll<Variant>(in, lower), lower);
            default:
                runtime::raise(ErrorKind::TypeMismatch,
                               std::string("an array cannot hold ") + varTypeName(element) + " elements");
            }
        },
        m_data->elements);
}

const void* Array::storage() const noexcept
{
    return std::visit([](const auto& v) -> const void* { return v.data(); }, m_data->elements);
}

bool operator==(const Array& a, const Array& b)
{
    return a.m_data == b.m_data
           || (a.lowerBound() == b.lowerBound() && a.m_data->elements == b.m_data->elements);
}

} // namespace automation

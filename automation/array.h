#pragma once
/// @file
/// One-dimensional arrays as automation values: what a Variant of type
/// Array | R8 (or | I4, | BStr, | Variant) holds, and the read-only views a
/// dual-interface member receives them as.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "automation/var_type.h"

namespace automation {

class Variant;

/// The elements are fixed once the array is made, so copies of a Variant
/// share them: passing an array on, by value or by reference, never copies
/// its elements. A caller hands a vector over by moving it in.
class Array {
public:
    /// An empty array of doubles.
    Array();
    ///@{
    /// An array of doubles (R8), 32-bit integers (I4), texts (BStr) or
    /// Variants, the first element at index lowerBound.
    explicit Array(std::vector<double> elements, std::int32_t lowerBound = 0);
    explicit Array(std::vector<std::int32_t> elements, std::int32_t lowerBound = 0);
    explicit Array(std::vector<std::string> elements, std::int32_t lowerBound = 0);
    explicit Array(std::vector<Variant> elements, std::int32_t lowerBound = 0);
    ///@}

    /// R8, I4, BStr or Variant.
    VarType elementType() const noexcept;
    /// The index of the first element as the caller counts; the last is
    /// lowerBound() + size() - 1, which the constructors check to fit in 32
    /// bits (the overflow error).
    std::int32_t lowerBound() const noexcept;
    /// The number of elements.
    std::size_t size() const noexcept;

    ///@{
    /// The elements in place; the type-mismatch error for another element type.
    std::span<const double> doubles() const;
    std::span<const std::int32_t> longs() const;
    std::span<const std::string> texts() const;
    std::span<const Variant> variants() const;
    ///@}
    /// The element at a 0-based position, as a Variant.
    Variant at(std::size_t position) const;

    /// The array with elements of the given type (R8, I4, BStr or Variant),
    /// each element coerced by the Variant rules. An element that is Empty,
    /// missing, an object or an array converts to no number or text: the
    /// type-mismatch error. A failure names the element by its index
    /// ("element 7: ..."), counted from the lower bound. An array that
    /// already has that element type is returned as it is.
    Array coerce(VarType element) const;

    /// Where the elements lie: two arrays with the same storage share them.
    const void* storage() const noexcept;

    /// Same element type, lower bound and elements (by the Variant rules of
    /// equality for Variant elements).
    friend bool operator==(const Array& a, const Array& b);

private:
    struct Data;
    explicit Array(std::shared_ptr<const Data> data) noexcept;
    std::shared_ptr<const Data> m_data;
};

/// A read-only run of elements in the caller's memory: what a dual-interface
/// member receives for an array parameter. A C++ host passes its own buffer
/// (a vector converts implicitly), which the member reads in place; through
/// Invoke the view points into the argument's array. The view is valid only
/// during the call: a member that keeps the values copies them.
template <class T>
class ArrayView {
public:
    constexpr ArrayView() noexcept = default;
    ///@{
    /// A view of size elements at data, of a span or of a vector.
    constexpr ArrayView(const T* data, std::size_t size) noexcept : m_data(data), m_size(size) {}
    constexpr ArrayView(std::span<const T> elements) noexcept : m_data(elements.data()), m_size(elements.size()) {}
    ArrayView(const std::vector<T>& elements) noexcept : m_data(elements.data()), m_size(elements.size()) {}
    ///@}

    ///@{
    /// The elements, as std::span offers them.
    constexpr const T* data() const noexcept { return m_data; }
    constexpr std::size_t size() const noexcept { return m_size; }
    constexpr bool empty() const noexcept { return m_size == 0; }
    constexpr const T* begin() const noexcept { return m_data; }
    constexpr const T* end() const noexcept { return m_data + m_size; }
    constexpr const T& operator[](std::size_t i) const noexcept { return m_data[i]; }
    constexpr std::span<const T> span() const noexcept { return {m_data, m_size}; }
    ///@}

private:
    const T* m_data = nullptr;
    std::size_t m_size = 0;
};

///@{
/// The array parameters of dual-interface members: R8, I4 and BStr.
using DoubleArrayView = ArrayView<double>;
using LongArrayView = ArrayView<std::int32_t>;
using TextArrayView = ArrayView<std::string>;
///@}

} // namespace automation

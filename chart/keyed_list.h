#pragma once
// An ordered list of plain values under the rules of the control's object
// lists (ordered_list.h): insertion order, 1-based positions, optional keys
// compared with FoldKey, at most one element per key, the same three list
// errors. The values sit side by side, so drawing reads them as one span.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"
#include "chart/ordered_list.h"
#include "runtime/error.h"

namespace chart {

template <class T>
class KeyedList {
public:
    static constexpr std::size_t kMaxCount = 32767;

    std::int16_t count() const noexcept { return static_cast<std::int16_t>(m_values.size()); }
    std::span<const T> values() const noexcept { return m_values; }

    // An empty key adds an element reachable by position only. The
    // duplicate-key error leaves the list unchanged.
    void append(T value, std::string_view key)
    {
        std::optional<std::string> folded;
        if (!key.empty()) {
            folded = FoldKey(key);
            if (indexOfKey(*folded))
                runtime::raise(runtime::ErrorKind::DuplicateKey, std::string(key));
        }
        if (m_values.size() >= kMaxCount)
            runtime::raise(runtime::ErrorKind::Overflow, "the list holds the most elements it can number");
        m_values.push_back(std::move(value));
        m_keys.push_back(std::move(folded));
    }

    // A text names a key, anything else a 1-based position; a value that
    // is neither is the caller's type mismatch.
    void remove(const automation::Variant& keyOrPosition)
    {
        const automation::Variant& which = keyOrPosition.deref();
        const std::size_t index =
            which.type() == automation::VarType::BStr ? indexOfName(which.bstr()) : indexOfPosition(which.toI4());
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index));
    }

    void clear() noexcept
    {
        m_values.clear();
        m_keys.clear();
    }

private:
    std::size_t indexOfPosition(std::int32_t position) const
    {
        if (position < 1 || static_cast<std::size_t>(position) > m_values.size())
            runtime::raise(runtime::ErrorKind::PositionOutOfRange, std::to_string(position));
        return static_cast<std::size_t>(position - 1);
    }

    std::optional<std::size_t> indexOfKey(const std::string& folded) const
    {
        for (std::size_t i = 0; i < m_keys.size(); ++i)
            if (m_keys[i] == folded)
                return i;
        return std::nullopt;
    }

    std::size_t indexOfName(std::string_view key) const
    {
        if (auto index = indexOfKey(FoldKey(key)))
            return *index;
        runtime::raise(runtime::ErrorKind::NoSuchElement, std::string(key));
    }

    std::vector<T> m_values;
    std::vector<std::optional<std::string>> m_keys;
};

} // namespace chart

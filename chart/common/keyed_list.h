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
#include "chart/common/ordered_list.h"
#include "runtime/error.h"

namespace chart {

template <class T>
class KeyedList {
public:
    static constexpr std::size_t kMaxCount = ListKeys::kMaxCount;

    std::int16_t count() const noexcept { return static_cast<std::int16_t>(m_values.size()); }
    std::span<const T> values() const noexcept { return m_values; }

    // An empty key adds an element reachable by position only. The
    // duplicate-key error leaves the list unchanged.
    void append(T value, std::string_view key)
    {
        std::optional<std::string> folded =
            m_keys.admit(key.empty() ? std::nullopt : std::optional<std::string_view>(key));
        m_values.push_back(std::move(value));
        m_keys.push(std::move(folded));
    }

    // The element named by a member's Key-or-Index argument
    // (ListKeys::indexOf).
    void remove(const automation::Variant& keyOrPosition)
    {
        const std::size_t index = m_keys.indexOf(keyOrPosition);
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        m_keys.erase(index);
    }

    // The element a key or 1-based position names, by the rules of remove.
    T& find(const automation::Variant& keyOrPosition) { return m_values[m_keys.indexOf(keyOrPosition)]; }
    const T& find(const automation::Variant& keyOrPosition) const { return m_values[m_keys.indexOf(keyOrPosition)]; }
    std::span<T> mutableValues() noexcept { return m_values; }

    void clear() noexcept
    {
        m_values.clear();
        m_keys.clear();
    }

private:
    std::vector<T> m_values;
    ListKeys m_keys;
};

} // namespace chart

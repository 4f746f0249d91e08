#pragma once
// The chart control's measured data: data curves and markers in keyed
// lists under the rules of the control's other lists (1-based positions,
// optional keys that compare as curve names do, the same list errors).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "automation/variant.h"
#include "chart/common/ordered_list.h"
#include "chart/plot/data_drawing.h"
#include "runtime/automation_types.h"

namespace chart {

struct DataCurve {
    std::string key;
    std::vector<double> x;
    std::vector<double> y;
    // Found once for every drawing: IsSweep(x) and SummariseSamples(y).
    bool sweep = false;
    std::vector<SampleBlock> blocks;
    runtime::Colour colour = 0;
    std::int16_t width = 1;
    DataStyle style = DataStyle::Line;
    // 0: the grid's vertical scale; n: the n-th Y axis's.
    std::int16_t axisY = 0;
};

struct Marker {
    std::string key;
    double x = 0;
    runtime::Colour colour = 0;
    std::string caption;
};

// Values that carry their own key (the text the host gave, kept for
// saving), side by side.
template <class T>
class KeyedValues {
public:
    std::int16_t count() const noexcept { return static_cast<std::int16_t>(m_values.size()); }
    std::span<const T> values() const noexcept { return m_values; }
    std::size_t size() const noexcept { return m_values.size(); }
    T& operator[](std::size_t index) noexcept { return m_values[index]; }

    // The duplicate-key and full-list errors leave the list unchanged.
    void append(T value)
    {
        std::optional<std::string> folded = m_keys.admit(
            value.key.empty() ? std::nullopt : std::optional<std::string_view>(value.key));
        m_values.push_back(std::move(value));
        m_keys.push(std::move(folded));
    }

    // A text names a key, anything else a 1-based position.
    T& at(const automation::Variant& keyOrPosition) { return m_values[indexOf(keyOrPosition)]; }

    // The element under a key, if there is one (never for an empty key).
    T* find(std::string_view key)
    {
        if (key.empty())
            return nullptr;
        try {
            return &m_values[m_keys.indexOfName(key)];
        } catch (const runtime::RuntimeError& error) {
            if (error.kind() != runtime::ErrorKind::NoSuchElement)
                throw;
            return nullptr;
        }
    }

    void remove(const automation::Variant& keyOrPosition)
    {
        const std::size_t index = indexOf(keyOrPosition);
        m_values.erase(m_values.begin() + static_cast<std::ptrdiff_t>(index));
        m_keys.erase(index);
    }

    void clear() noexcept
    {
        m_values.clear();
        m_keys.clear();
    }

private:
    std::size_t indexOf(const automation::Variant& keyOrPosition) const { return m_keys.indexOf(keyOrPosition); }

    std::vector<T> m_values;
    ListKeys m_keys;
};

} // namespace chart

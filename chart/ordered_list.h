#pragma once
// The control's ordered lists: insertion order, 1-based contiguous
// positions, optional text keys that compare without regard to letter case,
// at most one element per key.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/unknown.h"
#include "runtime/error.h"

namespace chart {

// The key form under which a name is compared: ASCII, Latin-1 and Cyrillic
// capitals of the UTF-8 text lowered; other bytes are kept as they are.
std::string FoldKey(std::string_view name);

template <class T>
class OrderedList {
public:
    // Positions are 16-bit counts; the list never grows past what one can
    // address.
    static constexpr std::size_t kMaxCount = 32767;

    std::int16_t count() const noexcept { return static_cast<std::int16_t>(m_items.size()); }
    bool empty() const noexcept { return m_items.empty(); }

    // Appends item, under key when one is given; the duplicate-key error
    // leaves the list unchanged.
    void append(automation::ComPtr<T> item, std::optional<std::string_view> key = std::nullopt)
    {
        std::optional<std::string> folded;
        if (key) {
            folded = FoldKey(*key);
            if (indexOfKey(*folded))
                runtime::raise(runtime::ErrorKind::DuplicateKey, std::string(*key));
        }
        if (m_items.size() >= kMaxCount)
            runtime::raise(runtime::ErrorKind::Overflow, "the list holds the most elements it can number");
        m_items.push_back({std::move(item), std::move(folded)});
    }

    // The element at a 1-based position.
    T* at(std::int32_t position) const { return m_items[indexOfPosition(position)].item.get(); }
    T* find(std::string_view key) const { return m_items[indexOfName(key)].item.get(); }

    void removeAt(std::int32_t position) { erase(indexOfPosition(position)); }
    void remove(std::string_view key) { erase(indexOfName(key)); }
    void clear() noexcept { m_items.clear(); }

    // Walks the elements in order (0-based here, as C++ containers are).
    T* operator[](std::size_t index) const noexcept { return m_items[index].item.get(); }
    std::size_t size() const noexcept { return m_items.size(); }

private:
    struct Element {
        automation::ComPtr<T> item;
        std::optional<std::string> foldedKey;
    };

    void erase(std::size_t index) { m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index)); }

    std::size_t indexOfPosition(std::int32_t position) const
    {
        if (position < 1 || static_cast<std::size_t>(position) > m_items.size())
            runtime::raise(runtime::ErrorKind::PositionOutOfRange, std::to_string(position));
        return static_cast<std::size_t>(position - 1);
    }

    std::optional<std::size_t> indexOfKey(const std::string& folded) const
    {
        for (std::size_t i = 0; i < m_items.size(); ++i)
            if (m_items[i].foldedKey == folded)
                return i;
        return std::nullopt;
    }

    std::size_t indexOfName(std::string_view key) const
    {
        if (auto index = indexOfKey(FoldKey(key)))
            return *index;
        runtime::raise(runtime::ErrorKind::NoSuchElement, std::string(key));
    }

    std::vector<Element> m_items;
};

} // namespace chart

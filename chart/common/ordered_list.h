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
#include "automation/variant.h"
#include "runtime/error.h"

namespace chart {

// The key form under which a name is compared: ASCII, Latin-1 and Cyrillic
// capitals of the UTF-8 text lowered; other bytes are kept as they are.
std::string FoldKey(std::string_view name);

// The keys of a list's elements, kept side by side with them: where a
// position or a key stands, and the list's errors where it stands nowhere.
class ListKeys {
public:
    // Positions are 16-bit counts; a list never grows past what one can
    // address.
    static constexpr std::size_t kMaxCount = 32767;

    // The folded key of an element about to be appended, or none: the
    // duplicate-key error, then the overflow error of a full list, raised
    // before anything changes.
    std::optional<std::string> admit(std::optional<std::string_view> key) const;
    void push(std::optional<std::string> folded) { m_keys.push_back(std::move(folded)); }
    void erase(std::size_t index) { m_keys.erase(m_keys.begin() + static_cast<std::ptrdiff_t>(index)); }
    void clear() noexcept { m_keys.clear(); }

    // The 0-based index of a 1-based position (the position error) or of
    // a key (the no-such-element error).
    std::size_t indexOfPosition(std::int32_t position) const;
    std::size_t indexOfName(std::string_view key) const;
    // The one reading of a member's Key-or-Index argument: a text names a
    // key (on a list without keys, one that no element holds), anything
    // else a 1-based position; a value that is neither (an object, a
    // missing argument) is the caller's type mismatch.
    std::size_t indexOf(const automation::Variant& keyOrPosition) const;

private:
    std::optional<std::size_t> indexOfKey(const std::string& folded) const;

    std::vector<std::optional<std::string>> m_keys;
};

template <class T>
class OrderedList {
public:
    static constexpr std::size_t kMaxCount = ListKeys::kMaxCount;

    std::int16_t count() const noexcept { return static_cast<std::int16_t>(m_items.size()); }
    bool empty() const noexcept { return m_items.empty(); }

    // Appends item, under key when one is given; the duplicate-key error
    // leaves the list unchanged.
    void append(automation::ComPtr<T> item, std::optional<std::string_view> key = std::nullopt)
    {
        std::optional<std::string> folded = m_keys.admit(key);
        m_items.push_back(std::move(item));
        m_keys.push(std::move(folded));
    }

    // The element at a 1-based position, under a key, or named by a
    // member's Key-or-Index argument (ListKeys::indexOf).
    T* at(std::int32_t position) const { return m_items[m_keys.indexOfPosition(position)].get(); }
    T* find(std::string_view key) const { return m_items[m_keys.indexOfName(key)].get(); }
    T* at(const automation::Variant& keyOrPosition) const { return m_items[m_keys.indexOf(keyOrPosition)].get(); }

    void removeAt(std::int32_t position) { erase(m_keys.indexOfPosition(position)); }
    void remove(std::string_view key) { erase(m_keys.indexOfName(key)); }
    void remove(const automation::Variant& keyOrPosition) { erase(m_keys.indexOf(keyOrPosition)); }
    void clear() noexcept
    {
        m_items.clear();
        m_keys.clear();
    }

    // Walks the elements in order (0-based here, as C++ containers are).
    T* operator[](std::size_t index) const noexcept { return m_items[index].get(); }
    std::size_t size() const noexcept { return m_items.size(); }

private:
    void erase(std::size_t index)
    {
        m_items.erase(m_items.begin() + static_cast<std::ptrdiff_t>(index));
        m_keys.erase(index);
    }

    std::vector<automation::ComPtr<T>> m_items;
    ListKeys m_keys;
};

} // namespace chart

#pragma once
// The function-table entry of a virtual member function, to check that an
// interface class lays out its members in type-library order.
//
// Under the Itanium C++ ABI (g++ and clang on Linux) a pointer to a virtual
// member function holds 1 + the byte offset of its slot in the table; the
// entry index is that offset divided by the size of a slot.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace automation::test_support {

template <class MemberPointer>
std::size_t functionTableEntry(MemberPointer member)
{
    static_assert(sizeof(MemberPointer) >= sizeof(std::uintptr_t), "not a member function pointer");
    std::uintptr_t value = 0;
    std::memcpy(&value, &member, sizeof value);  // the first word: the function pointer or 1 + slot offset
    return static_cast<std::size_t>((value - 1) / sizeof(void*));
}

} // namespace automation::test_support

#pragma once
/// @file
/// Published interfaces are described once, as data; one generic dispatcher
/// (dispatch.h) serves GetIDsOfNames and Invoke from the description, and the
/// class registry records classes and interfaces from it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "automation/unknown.h"
#include "automation/variant.h"

namespace automation {

/// Member, parameter and key names compare without regard to (ASCII) letter
/// case, as automation clients expect.
bool namesEqual(std::string_view a, std::string_view b) noexcept;

enum class MemberKind : std::uint8_t { Method, PropertyGet, PropertyPut };

struct ParamDescription {
    std::string_view name;
    VarType type;           ///< VarType::Variant: passed as it is
    bool byRef = false;     ///< in/out; the member never writes unless it says so
    bool optional = false;  ///< a missing argument is passed as Variant::missing()
};

/// Calls the member on self (the interface pointer the description belongs
/// to) with arguments already coerced to their declared types, in declaration
/// order; stores the member's value in *result for gets and functions. Returns
/// the member's HRESULT (the member has set error information on failure).
using MemberThunk = HRESULT (*)(void* self, std::span<Variant> args, Variant* result);

/// A member without a function-table entry: one served by a sink, or not a
/// virtual function.
inline constexpr std::size_t kNoFunctionTableEntry = static_cast<std::size_t>(-1);

struct MemberDescription {
    std::string_view name;
    DISPID dispid;
    MemberKind kind;
    std::vector<ParamDescription> params;  ///< for a put: the index parameters, then the value
    VarType result = VarType::Empty;       ///< type of a get's value or a function's result
    MemberThunk thunk = nullptr;
    /// Where the thunk's member function sits in the interface's function
    /// table; a dual interface's N-th member sits at entry 7 + N.
    std::size_t functionTableEntry = kNoFunctionTableEntry;
};

/// A parameter's name as a description gives it; its type comes from the
/// member function (dispatch.h).
struct ParamName {
    constexpr ParamName(const char* text) : name(text) {}
    constexpr ParamName(std::string_view text, bool isOptional = false) : name(text), optional(isOptional) {}
    std::string_view name;
    bool optional = false;
};
constexpr ParamName optional(std::string_view name)
{
    return ParamName(name, true);
}

enum InterfaceFlags : std::uint32_t {
    IFACE_DUAL = 1,
    IFACE_DISPATCH_ONLY = 2,  // a dispinterface, such as an event source
    IFACE_HIDDEN = 4,
    IFACE_NONEXTENSIBLE = 8,
    IFACE_SOURCE = 16,
};

struct InterfaceDescription {
    std::string_view name;
    Guid iid;
    std::uint32_t flags;
    std::vector<MemberDescription> members;  ///< in type-library order

    const MemberDescription* find(DISPID id, MemberKind kind) const noexcept;
    /// Case-blind name lookup; DISPID_UNKNOWN when absent.
    DISPID idOfName(std::string_view name) const noexcept;
};

struct ClassDescription {
    std::string_view name;         ///< "Graphics"
    Guid clsid;
    std::string_view progId;       ///< "Tarvic.Graphics"
    bool isControl = false;
    std::uint32_t miscStatus = 0;  ///< miscellaneous status flags of a control
    int toolboxBitmap = 0;         ///< resource id of the toolbox bitmap, 0 for none
    const InterfaceDescription* defaultInterface = nullptr;
    const InterfaceDescription* defaultSource = nullptr;
};

struct TypeLibraryDescription {
    std::string_view name;  ///< "Tarvic"
    Guid libid;
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    LCID lcid = 0x409;
    std::vector<const InterfaceDescription*> interfaces;
    std::vector<const ClassDescription*> classes;
};

} // namespace automation

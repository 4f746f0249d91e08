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

/// What a member of an interface is to Invoke.
enum class MemberKind : std::uint8_t {
    Method,       ///< A method (or a function with a result).
    PropertyGet,  ///< Reading a property.
    PropertyPut,  ///< Writing a property.
};

/// One parameter of a member.
struct ParamDescription {
    std::string_view name;  ///< The name.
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

/// One member of an interface: what Invoke needs to call it by DISPID.
struct MemberDescription {
    std::string_view name;  ///< The name.
    DISPID dispid;  ///< The DISPID clients call it by.
    MemberKind kind;  ///< Method, property get or put.
    std::vector<ParamDescription> params;  ///< for a put: the index parameters, then the value
    VarType result = VarType::Empty;       ///< type of a get's value or a function's result
    MemberThunk thunk = nullptr;  ///< Calls the member; null for a member served by a sink.
    /// Where the thunk's member function sits in the interface's function
    /// table; a dual interface's N-th member sits at entry 7 + N.
    std::size_t functionTableEntry = kNoFunctionTableEntry;
};

/// A parameter's name as a description gives it; its type comes from the
/// member function (dispatch.h).
struct ParamName {
    ///@{
    /// A required parameter, or an optional one when isOptional.
    constexpr ParamName(const char* text) : name(text) {}
    constexpr ParamName(std::string_view text, bool isOptional = false) : name(text), optional(isOptional) {}
    ///@}
    std::string_view name;  ///< The name.
    bool optional = false;  ///< Whether the argument may be left out.
};
/// An optional parameter: {optional("GraphicName")}.
constexpr ParamName optional(std::string_view name)
{
    return ParamName(name, true);
}

/// What kind of interface a description is, as type libraries flag it.
enum InterfaceFlags : std::uint32_t {
    IFACE_DUAL = 1,  ///<  Callable through its function table and by DISPID.
    IFACE_DISPATCH_ONLY = 2,  ///< a dispinterface, such as an event source
    IFACE_HIDDEN = 4,  ///<  Not shown by object browsers.
    IFACE_NONEXTENSIBLE = 8,  ///<  Invoke serves only the members described.
    IFACE_SOURCE = 16,  ///<  An event interface the class raises.
};

/// The description of one interface: what GetTypeInfo hands out and what
/// Invoke dispatches by.
struct InterfaceDescription {
    std::string_view name;  ///< The name.
    Guid iid;  ///< The interface identifier.
    std::uint32_t flags;  ///< InterfaceFlags.
    std::vector<MemberDescription> members;  ///< in type-library order

    /// The member of id and kind; null when there is none.
    const MemberDescription* find(DISPID id, MemberKind kind) const noexcept;
    /// Case-blind name lookup; DISPID_UNKNOWN when absent.
    DISPID idOfName(std::string_view name) const noexcept;
};

/// One creatable class of a type library.
struct ClassDescription {
    std::string_view name;         ///< "Graphics"
    Guid clsid;  ///< The class identifier.
    std::string_view progId;       ///< "Tarvic.Graphics"
    bool isControl = false;  ///< Whether a form can place it.
    std::uint32_t miscStatus = 0;  ///< miscellaneous status flags of a control
    int toolboxBitmap = 0;         ///< resource id of the toolbox bitmap, 0 for none
    const InterfaceDescription* defaultInterface = nullptr;  ///<  What a client gets first.
    const InterfaceDescription* defaultSource = nullptr;  ///<  The events it raises; null for none.
};

/// A server library's published identity: its interfaces and classes.
struct TypeLibraryDescription {
    std::string_view name;  ///< "Tarvic"
    Guid libid;  ///< The library identifier.
    std::uint16_t majorVersion = 1;  ///< The version, major part.
    std::uint16_t minorVersion = 0;  ///< The version, minor part.
    LCID lcid = 0x409;  ///< Its locale.
    std::vector<const InterfaceDescription*> interfaces;  ///<  Every interface it describes.
    std::vector<const ClassDescription*> classes;  ///<  Every creatable class.
};

} // namespace automation

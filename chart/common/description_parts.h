#pragma once
// What the descriptions of the library's interfaces and classes are built
// from: the flags each kind of interface carries, read-write properties as
// one entry, and a control class.

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "automation/dispatch.h"
#include "automation/type_description.h"

namespace chart {

inline constexpr std::uint32_t kDualFlags = automation::IFACE_DUAL | automation::IFACE_NONEXTENSIBLE;

// A read-write property: its get, then its put, under one name and DISPID.
template <auto Get, auto Put>
std::array<automation::MemberDescription, 2> readWrite(std::string_view name, automation::DISPID id)
{
    return {automation::propertyGet<Get>(name, id), automation::propertyPut<Put>(name, id)};
}

namespace detail {

inline void appendMembers(std::vector<automation::MemberDescription>& members, automation::MemberDescription member)
{
    members.push_back(std::move(member));
}

inline void appendMembers(std::vector<automation::MemberDescription>& members,
                          std::array<automation::MemberDescription, 2> pair)
{
    for (automation::MemberDescription& member : pair)
        members.push_back(std::move(member));
}

} // namespace detail

// An interface's members in type-library order, from single members and
// read-write properties.
template <class... Parts>
std::vector<automation::MemberDescription> members(Parts&&... parts)
{
    std::vector<automation::MemberDescription> list;
    (detail::appendMembers(list, std::forward<Parts>(parts)), ...);
    return list;
}

// A control's default interface: dual and hidden from browsers, which show
// the class instead.
inline automation::InterfaceDescription defaultInterface(std::string_view name, const automation::Guid& iid,
                                                         std::vector<automation::MemberDescription> list)
{
    return {name, iid, kDualFlags | automation::IFACE_HIDDEN, std::move(list)};
}

// A control's events: a hidden dispatch-only source interface, served by
// the hosts' sinks, so its members have no thunks here.
inline automation::InterfaceDescription eventInterface(std::string_view name, const automation::Guid& iid,
                                                       std::vector<automation::MemberDescription> list)
{
    return {name, iid, automation::IFACE_DISPATCH_ONLY | automation::IFACE_HIDDEN | automation::IFACE_SOURCE,
            std::move(list)};
}

} // namespace chart

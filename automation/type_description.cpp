#include "automation/type_description.h"

namespace automation {

namespace {

char lowerAscii(char c) noexcept
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool namesEqual(std::string_view a, std::string_view b) noexcept
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i]))
            return false;
    return true;
}

const MemberDescription* InterfaceDescription::find(DISPID id, MemberKind kind) const noexcept
{
    for (const MemberDescription& member : members)
        if (member.dispid == id && member.kind == kind)
            return &member;
    return nullptr;
}

DISPID InterfaceDescription::idOfName(std::string_view memberName) const noexcept
{
    for (const MemberDescription& member : members)
        if (namesEqual(member.name, memberName))
            return member.dispid;
    return DISPID_UNKNOWN;
}

} // namespace automation

#pragma once
// The IDispatch half of a control's second dual interface: late-bound calls
// through the interface's own pointer are served from its own description
// (Description, a function returning it). Reference counting and
// QueryInterface are the control's; the control's default IDispatch serves
// the interface's members too (DualObject's SecondDescription).

#include <cstdint>
#include <string>

#include "automation/dispatch.h"

namespace chart {

template <class Interface, const automation::InterfaceDescription& (*Description)()>
class SecondDispatch : public Interface {
public:
    automation::HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return automation::E_POINTER;
        *count = 1;
        return automation::S_OK;
    }
    automation::HRESULT GetTypeInfo(std::uint32_t index, automation::LCID,
                                    const automation::InterfaceDescription** info) override
    {
        if (!info)
            return automation::E_POINTER;
        if (index != 0)
            return automation::E_INVALIDARG;
        *info = &Description();
        return automation::S_OK;
    }
    automation::HRESULT GetIDsOfNames(const automation::Guid&, const std::string* names, std::uint32_t count,
                                      automation::LCID, automation::DISPID* ids) override
    {
        return automation::dispatchGetIDsOfNames(Description(), names, count, ids);
    }
    automation::HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID,
                               std::uint16_t flags, automation::DispParams& params, automation::Variant* result,
                               automation::ExcepInfo* excepInfo, std::uint32_t* argError) override
    {
        return automation::dispatchInvoke(Description(), static_cast<Interface*>(this), member, flags, params,
                                          result, excepInfo, argError);
    }

protected:
    ~SecondDispatch() = default;
};

} // namespace chart

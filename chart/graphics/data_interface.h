#pragma once
// The IDispatch half of the chart control's second dual interface,
// "_GraphicsData": late-bound calls through it are served from its own
// description. Reference counting and QueryInterface are the control's.

#include <cstdint>
#include <string>

#include "automation/dispatch.h"
#include "chart/tarvic_graphics.h"

namespace chart {

const automation::InterfaceDescription& GraphicsDataDescription();  // "_GraphicsData"

class GraphicsDataDispatch : public tarvic::GraphicsDataDual {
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
        *info = &GraphicsDataDescription();
        return automation::S_OK;
    }
    automation::HRESULT GetIDsOfNames(const automation::Guid&, const std::string* names, std::uint32_t count,
                                      automation::LCID, automation::DISPID* ids) override
    {
        return automation::dispatchGetIDsOfNames(GraphicsDataDescription(), names, count, ids);
    }
    automation::HRESULT Invoke(automation::DISPID member, const automation::Guid&, automation::LCID,
                               std::uint16_t flags, automation::DispParams& params, automation::Variant* result,
                               automation::ExcepInfo* excepInfo, std::uint32_t* argError) override
    {
        return automation::dispatchInvoke(GraphicsDataDescription(), static_cast<tarvic::GraphicsDataDual*>(this),
                                          member, flags, params, result, excepInfo, argError);
    }

protected:
    ~GraphicsDataDispatch() = default;
};

} // namespace chart

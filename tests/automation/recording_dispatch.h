#pragma once
// A dispatch object that records the calls it receives: an event sink for
// the event tests and an object without a default member for coercions.

#include <vector>

#include "automation/variant.h"

namespace automation::test_support {

class RecordingDispatch final : public UnknownObject<IDispatch, IID_IDispatch> {
public:
    struct Call {
        DISPID member;
        std::uint16_t flags;
        std::size_t argumentCount;
    };

    std::vector<Call> calls;
    HRESULT answer = S_OK;  // what every method call returns

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDescription**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const std::string*, std::uint32_t count, LCID, DISPID* ids) override
    {
        for (std::uint32_t i = 0; i < count; ++i)
            ids[i] = DISPID_UNKNOWN;
        return DISP_E_UNKNOWNNAME;
    }
    HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t flags, DispParams& params, Variant*, ExcepInfo*,
                   std::uint32_t*) override
    {
        if (!(flags & DISPATCH_METHOD))
            return DISP_E_MEMBERNOTFOUND;  // no properties, so no default value either
        calls.push_back({member, flags, params.args.size()});
        return answer;
    }
};

} // namespace automation::test_support

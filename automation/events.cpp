#include "automation/events.h"

#include "automation/dispatch.h"

namespace automation {

std::uint32_t EventSinks::advise(IDispatch* sink)
{
    if (!sink)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no event sink to attach");
    const std::uint32_t cookie = m_nextCookie++;
    m_sinks.emplace_back(cookie, ComPtr<IDispatch>(sink));
    return cookie;
}

bool EventSinks::unadvise(std::uint32_t cookie)
{
    return std::erase_if(m_sinks, [&](const auto& entry) { return entry.first == cookie; }) > 0;
}

void EventSinks::fire(DISPID event, std::vector<Variant> args) const
{
    // A sink's handler may attach or detach sinks while the event runs;
    // those who were attached when it was raised hear it.
    const auto sinks = m_sinks;
    for (const auto& [cookie, sink] : sinks) {
        DispParams params{args};
        Variant result;
        ExcepInfo excepInfo;
        std::uint32_t argError = 0;
        const HRESULT hr = sink->Invoke(event, kNullGuid, 0, DISPATCH_METHOD, params, &result, &excepInfo, &argError);
        if (failed(hr))
            takeErrorInfo();  // the sink's failure belongs to its host, not to whoever raised the event
    }
}

} // namespace automation

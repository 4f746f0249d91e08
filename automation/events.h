#pragma once
/// @file
/// Events: a control's default source interface. Hosts attach a dispatch
/// sink; raising an event calls Invoke on every attached sink with the
/// event's DISPID.

#include <cstdint>
#include <utility>
#include <vector>

#include "automation/unknown.h"
#include "automation/variant.h"

namespace automation {

/// The interface of a control that raises events.
extern const Guid IID_IEventSource;

/// How a host attaches its event sink to a control (and detaches it).
class IEventSource : public IUnknown {
public:
    /// The sink serves the control's default source interface; *cookie
    /// identifies the connection for Unadvise.
    virtual HRESULT Advise(IDispatch* sink, std::uint32_t* cookie) = 0;
    /// E_INVALIDARG for an unknown cookie.
    virtual HRESULT Unadvise(std::uint32_t cookie) = 0;

protected:
    ~IEventSource() = default;
};

/// Server-side bookkeeping of the attached sinks.
class EventSinks {
public:
    /// Attaches a sink (one more reference); returns its cookie, never 0.
    std::uint32_t advise(IDispatch* sink);
    /// Detaches the sink of cookie; false when no sink has it.
    bool unadvise(std::uint32_t cookie);
    /// Invokes the event on every sink, in order of attachment. A sink's
    /// failure is its host's business and does not stop the others.
    void fire(DISPID event, std::vector<Variant> args = {}) const;
    /// Detaches every sink (the control closes).
    void clear() noexcept { m_sinks.clear(); }
    /// The sinks attached now.
    std::size_t size() const noexcept { return m_sinks.size(); }

private:
    std::vector<std::pair<std::uint32_t, ComPtr<IDispatch>>> m_sinks;
    std::uint32_t m_nextCookie = 1;
};

} // namespace automation

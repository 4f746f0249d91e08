#include "chart/graphics/owner_link.h"

#include "runtime/error.h"

namespace chart {

namespace {
[[noreturn]] void RaiseOrphaned()
{
    runtime::raise(runtime::ErrorKind::AutomationError, "the chart control it belonged to no longer exists");
}
} // namespace

void OwnerLink::requireAlive() const
{
    if (m_anchor && *m_anchor == nullptr)
        RaiseOrphaned();
}

GraphicsControl& OwnerLink::control() const
{
    if (!m_anchor)
        runtime::raise(runtime::ErrorKind::AutomationError, "the object belongs to no chart control yet");
    if (*m_anchor == nullptr)
        RaiseOrphaned();
    return **m_anchor;
}

} // namespace chart

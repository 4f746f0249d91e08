#include "toolkit/hosted_control.h"

#include <QWidget>

#include "automation/hresult.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "toolkit/handler.h"
#include "toolkit/qt_support.h"
#include "toolkit/units.h"

namespace toolkit {

using automation::ComPtr;

namespace {

// The caller's control, or a clear error naming the place it was meant for.
ComPtr<automation::IUnknown> given(ComPtr<automation::IUnknown> object, const std::string& name)
{
    if (!object)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no control to place as " + name);
    return object;
}

} // namespace

HostedControl::HostedControl(std::string name, const std::string& progId,
                             const automation::FontDescription& ambientFont, QWidget* clientArea,
                             const std::string& savedSettingsText)
    : m_name(std::move(name))
    , m_ambient(m_name, ambientFont)
    , m_session(automation::createObject(progId), progId, m_ambient, savedSettingsText)
{
    embed(clientArea);
}

HostedControl::HostedControl(std::string name, ComPtr<automation::IUnknown> object,
                             const automation::FontDescription& ambientFont, QWidget* clientArea,
                             const std::string& savedSettingsText)
    : m_name(std::move(name))
    , m_ambient(m_name, ambientFont)
    , m_session(given(std::move(object), m_name), m_name, m_ambient, savedSettingsText)
{
    embed(clientArea);
}

HostedControl::~HostedControl() = default;

void HostedControl::embed(QWidget* clientArea)
{
    QWidget* native = widget();
    native->setParent(clientArea);
    // Beneath the designed controls, so that labels can lie on it.
    native->lower();
    native->show();
}

void HostedControl::Move(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative size for " + m_name);
    automation::throwIfFailed(m_session.setBounds(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                                                  twipsToPixelsY(height)));
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

std::string HostedControl::savedSettings() const
{
    return m_session.saveSettings();
}

// The handler's errors are reported here, at the form's boundary; the
// control that raised the event goes on.
void HostedControl::onEvent(ControlEventHandler handler)
{
    if (!handler) {
        silence();
        return;
    }
    m_session.onEvent([handler = std::move(handler)](automation::DISPID event, std::vector<automation::Variant>& args) {
        callHandler([&] { handler(event, args); });
        return automation::S_OK;
    });
}

void HostedControl::silence() noexcept
{
    m_session.silence();
}

void HostedControl::setAccessibleName(const std::string& name)
{
    if (QWidget* window = widget())
        window->setAccessibleName(qt::text(name));
}

void HostedControl::setAccessibleDescription(const std::string& description)
{
    if (QWidget* window = widget())
        window->setAccessibleDescription(qt::text(description));
}

} // namespace toolkit

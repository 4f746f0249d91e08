#include "toolkit/hosted_control.h"

#include <QWidget>

#include "automation/events.h"
#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "automation/registry.h"
#include "runtime/error.h"
#include "toolkit/handler.h"
#include "toolkit/units.h"

namespace toolkit {

using automation::ComPtr;
using automation::Guid;
using automation::HRESULT;

// What the control asks of the form it stands on.
class HostedControl::Site final
    : public automation::UnknownObject<automation::IControlSite, automation::IID_IControlSite> {
public:
    Site(std::string name, automation::FontDescription font)
        : m_name(std::move(name))
        , m_font(std::move(font))
    {
    }

    HRESULT GetAmbientDisplayName(std::string* name) override
    {
        if (!name)
            return automation::E_POINTER;
        *name = m_name;
        return automation::S_OK;
    }
    HRESULT GetAmbientFont(automation::FontDescription* font) override
    {
        if (!font)
            return automation::E_POINTER;
        *font = m_font;
        return automation::S_OK;
    }
    // A running program does not save its forms; nothing to record.
    HRESULT OnPropertyChanged(const std::string&) override { return automation::S_OK; }

private:
    std::string m_name;
    automation::FontDescription m_font;
};

// The form's side of the control's events.
class HostedControl::Sink final : public automation::UnknownObject<automation::IDispatch, automation::IID_IDispatch> {
public:

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (count)
            *count = 0;
        return automation::S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, automation::LCID, const automation::InterfaceDescription**) override
    {
        return automation::E_NOTIMPL;
    }
    HRESULT GetIDsOfNames(const Guid&, const std::string*, std::uint32_t, automation::LCID,
                          automation::DISPID*) override
    {
        return automation::E_NOTIMPL;
    }
    HRESULT Invoke(automation::DISPID member, const Guid&, automation::LCID, std::uint16_t,
                   automation::DispParams& params, automation::Variant*, automation::ExcepInfo*,
                   std::uint32_t*) override
    {
        // The handler's errors are reported here, at the form's boundary;
        // the control that raised the event goes on.
        if (handler)
            callHandler([&] { handler(member, params.args); });
        return automation::S_OK;
    }

    ControlEventHandler handler;
};

namespace {

template <class T>
ComPtr<T> requireInterface(const ComPtr<automation::IUnknown>& object, const Guid& iid, const std::string& progId,
                           const char* what)
{
    ComPtr<T> result = object.as<T>(iid);
    if (!result)
        runtime::raise(runtime::ErrorKind::InvalidArgument, progId + " has no " + what + " interface");
    return result;
}

} // namespace

HostedControl::HostedControl(std::string name, const std::string& progId,
                             const automation::FontDescription& ambientFont, QWidget* clientArea,
                             const std::string& savedSettingsText)
    : m_name(std::move(name))
    , m_object(automation::createObject(progId))
{
    attach(progId, ambientFont, clientArea, savedSettingsText);
}

HostedControl::HostedControl(std::string name, ComPtr<automation::IUnknown> object,
                             const automation::FontDescription& ambientFont, QWidget* clientArea,
                             const std::string& savedSettingsText)
    : m_name(std::move(name))
    , m_object(std::move(object))
{
    if (!m_object)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no control to place as " + m_name);
    attach(m_name, ambientFont, clientArea, savedSettingsText);
}

void HostedControl::attach(const std::string& what, const automation::FontDescription& ambientFont,
                           QWidget* clientArea, const std::string& savedSettingsText)
{
    m_control = requireInterface<automation::IControl>(m_object, automation::IID_IControl, what, "control");
    m_dispatch = requireInterface<automation::IDispatch>(m_object, automation::IID_IDispatch, what, "dispatch");
    // Parse first: a damaged settings text must fail before the control is touched.
    const std::optional<automation::PropertyBag> saved =
        savedSettingsText.empty() ? std::nullopt
                                  : std::optional(automation::PropertyBag::fromText(savedSettingsText));

    m_site = ComPtr<automation::IControlSite>(new Site(m_name, ambientFont));
    try {
        automation::throwIfFailed(m_control->SetClientSite(m_site.get()));
        automation::throwIfFailed(saved ? m_control->Load(*saved) : m_control->InitNew());

        void* native = nullptr;
        automation::throwIfFailed(m_control->GetWindow(&native));
        m_widget = static_cast<QWidget*>(native);
        if (!m_widget)
            runtime::raise(runtime::ErrorKind::InvalidArgument, what + " has no window");
        m_widget->setParent(clientArea);
        // Beneath the designed controls, so that labels can lie on it.
        m_widget->lower();
        m_widget->show();

        if (auto source = m_object.as<automation::IEventSource>(automation::IID_IEventSource)) {
            m_sinkImpl = new Sink;
            m_sink = ComPtr<automation::IDispatch>(m_sinkImpl);
            automation::throwIfFailed(source->Advise(m_sink.get(), &m_cookie));
            m_advised = true;
        }
    } catch (...) {
        close();
        throw;
    }
}

HostedControl::~HostedControl()
{
    close();
}

void HostedControl::close() noexcept
{
    silence();
    if (m_advised) {
        if (auto source = m_object.as<automation::IEventSource>(automation::IID_IEventSource))
            (void)source->Unadvise(m_cookie);
        m_advised = false;
    }
    if (m_control) {
        // The control leaves the form's window and lets go of its site.
        (void)m_control->Close();
        m_control.reset();
    }
    m_widget = nullptr;
    m_sink.reset();
    m_sinkImpl = nullptr;
    m_site.reset();
    m_dispatch.reset();
    m_object.reset();
}

void HostedControl::Move(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative size for " + m_name);
    automation::throwIfFailed(m_control->SetBounds(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                                                   twipsToPixelsY(height)));
    m_left = left;
    m_top = top;
    m_width = width;
    m_height = height;
}

std::string HostedControl::savedSettings() const
{
    automation::PropertyBag bag;
    automation::throwIfFailed(m_control->Save(bag));
    return bag.toText();
}

void HostedControl::onEvent(ControlEventHandler handler)
{
    if (m_sinkImpl)
        m_sinkImpl->handler = std::move(handler);
}

void HostedControl::silence() noexcept
{
    if (m_sinkImpl)
        m_sinkImpl->handler = nullptr;
}

} // namespace toolkit

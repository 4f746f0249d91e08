#include "automation/hosting_session.h"

#include <optional>

#include "automation/property_bag.h"
#include "runtime/error.h"

namespace automation {

namespace {

// The source of the error information the host's side of the contract reports.
constexpr const char* kSource = "velmora host";

template <class T>
ComPtr<T> requireInterface(const ComPtr<IUnknown>& object, const Guid& iid, const std::string& what, const char* kind)
{
    ComPtr<T> result = object.as<T>(iid);
    if (!result)
        runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, what + " has no " + kind + " interface");
    return result;
}

} // namespace

// What the control asks of its host. The control may keep the site beyond
// Close; a detached site then answers that the host is gone.
class HostingSession::Site final : public UnknownObject<IControlSite, IID_IControlSite> {
public:
    explicit Site(const AmbientProperties& ambient) : m_ambient(&ambient) {}

    HRESULT GetAmbientDisplayName(std::string* name) override
    {
        if (!name)
            return E_POINTER;
        if (!m_ambient)
            return E_UNEXPECTED;
        return callBoundary(kSource, [&] { *name = m_ambient->displayName(); });
    }
    HRESULT GetAmbientFont(FontDescription* font) override
    {
        if (!font)
            return E_POINTER;
        if (!m_ambient)
            return E_UNEXPECTED;
        return callBoundary(kSource, [&] { *font = m_ambient->font(); });
    }
    // A running host keeps settings only when it asks for them
    // (saveSettings); there is nothing to record.
    HRESULT OnPropertyChanged(const std::string&) override { return S_OK; }

    void detach() noexcept { m_ambient = nullptr; }

private:
    const AmbientProperties* m_ambient;
};

// The host's side of the control's events.
class HostingSession::Sink final : public UnknownObject<IDispatch, IID_IDispatch> {
public:
    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (count)
            *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDescription**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const std::string*, std::uint32_t, LCID, DISPID*) override
    {
        return E_NOTIMPL;
    }
    HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t, DispParams& params, Variant*, ExcepInfo*,
                   std::uint32_t*) override
    {
        // Held for the whole call: the host may silence the control or
        // destroy itself from inside its handler.
        const std::shared_ptr<const HostedEventCallback> callback = m_callback;
        if (!callback)
            return S_OK;
        HRESULT answer = S_OK;
        const HRESULT hr = callBoundary(kSource, [&] { answer = (*callback)(member, params.args); });
        return failed(hr) ? hr : answer;
    }

    void setCallback(HostedEventCallback callback)
    {
        m_callback = callback ? std::make_shared<const HostedEventCallback>(std::move(callback)) : nullptr;
    }
    void silence() noexcept { m_callback.reset(); }

private:
    std::shared_ptr<const HostedEventCallback> m_callback;
};

HostingSession::HostingSession(ComPtr<IUnknown> object, const std::string& what, const AmbientProperties& ambient,
                               const std::string& savedSettingsText)
    : m_object(std::move(object))
{
    start(what, ambient, savedSettingsText);
}

HostingSession::~HostingSession()
{
    close();
}

void HostingSession::start(const std::string& what, const AmbientProperties& ambient,
                           const std::string& savedSettingsText)
{
    m_control = requireInterface<IControl>(m_object, IID_IControl, what, "control");
    m_dispatch = requireInterface<IDispatch>(m_object, IID_IDispatch, what, "dispatch");
    // Parse first: damaged settings must fail before the control is touched.
    const std::optional<PropertyBag> saved =
        savedSettingsText.empty() ? std::nullopt : std::optional(PropertyBag::fromText(savedSettingsText));
    m_site = ComPtr<Site>(new Site(ambient));
    try {
        throwIfFailed(m_control->SetClientSite(m_site.get()));
        throwIfFailed(saved ? m_control->Load(*saved) : m_control->InitNew());
        throwIfFailed(m_control->GetWindow(&m_window));
        if (!m_window)
            runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, what + " has no window");
        if (auto source = m_object.as<IEventSource>(IID_IEventSource)) {
            m_sink = ComPtr<Sink>(new Sink);
            throwIfFailed(source->Advise(m_sink.get(), &m_cookie));
            m_source = std::move(source);
        }
    } catch (...) {
        close();
        throw;
    }
}

void HostingSession::close() noexcept
{
    silence();
    if (m_source) {
        (void)m_source->Unadvise(m_cookie);
        m_source.reset();
    }
    if (m_control) {
        // The control takes its window out of the host's and lets go of the site.
        (void)m_control->Close();
        m_control.reset();
    }
    if (m_site)
        m_site->detach();
    m_window = nullptr;
    m_sink.reset();
    m_site.reset();
    m_dispatch.reset();
    m_object.reset();
}

HRESULT HostingSession::setBounds(std::int32_t left, std::int32_t top, std::int32_t width,
                                  std::int32_t height) const noexcept
{
    return m_control ? m_control->SetBounds(left, top, width, height) : E_UNEXPECTED;
}

std::string HostingSession::saveSettings() const
{
    if (!m_control)
        runtime::raise(runtime::ErrorKind::AutomationError, "the control is no longer hosted");
    PropertyBag bag;
    throwIfFailed(m_control->Save(bag));
    return bag.toText();
}

void HostingSession::onEvent(HostedEventCallback callback)
{
    if (m_sink)
        m_sink->setCallback(std::move(callback));
}

void HostingSession::silence() noexcept
{
    if (m_sink)
        m_sink->silence();
}

} // namespace automation

#include "qthost/control_widget.h"

#include <QResizeEvent>
#include <QtGlobal>

#include "automation/events.h"
#include "automation/hresult.h"
#include "automation/property_bag.h"
#include "automation/registry.h"
#include "automation/variant.h"
#include "runtime/error.h"

namespace qthost {

namespace {

using automation::ComPtr;
using automation::Guid;
using automation::HRESULT;

// Click is DISPID 1 in the chart's events and the standard -600 elsewhere.
bool isClick(automation::DISPID event) noexcept
{
    return event == 1 || event == -600;
}

template <class T>
ComPtr<T> requireInterface(const ComPtr<automation::IUnknown>& object, const Guid& iid, const std::string& what,
                           const char* kind)
{
    ComPtr<T> result = object.as<T>(iid);
    if (!result)
        runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, what + " has no " + kind + " interface");
    return result;
}

QVariant qtValueOf(const automation::Variant& value)
{
    const automation::Variant& v = value.deref();
    switch (v.type()) {
    case automation::VarType::I2:
        return QVariant(static_cast<int>(v.i2()));
    case automation::VarType::I4:
        return QVariant(static_cast<int>(v.i4()));
    case automation::VarType::R8:
        return QVariant(v.r8());
    case automation::VarType::Bool:
        return QVariant(v.boolValue() != runtime::VFalse);
    case automation::VarType::BStr:
        return QVariant(QString::fromStdString(v.bstr()));
    default:
        return QVariant();
    }
}

QVariantList qtArgumentsOf(const std::vector<automation::Variant>& args)
{
    QVariantList list;
    for (const automation::Variant& arg : args)
        list.append(qtValueOf(arg));
    return list;
}

automation::FontDescription fontOf(const QWidget& widget)
{
    const QFont font = widget.font();
    automation::FontDescription description;
    description.name = font.family().toStdString();
    description.size = font.pointSizeF() > 0 ? font.pointSizeF() : description.size;
    description.bold = font.bold();
    description.italic = font.italic();
    description.underline = font.underline();
    return description;
}

} // namespace

// What the control asks of its host widget.
class ControlWidget::Site final
    : public automation::UnknownObject<automation::IControlSite, automation::IID_IControlSite> {
public:
    explicit Site(const ControlWidget& host) : m_host(host) {}

    HRESULT GetAmbientDisplayName(std::string* name) override
    {
        if (!name)
            return automation::E_POINTER;
        *name = m_host.objectName().toStdString();
        return automation::S_OK;
    }
    HRESULT GetAmbientFont(automation::FontDescription* font) override
    {
        if (!font)
            return automation::E_POINTER;
        *font = fontOf(m_host);
        return automation::S_OK;
    }
    // A running host keeps settings only when it asks saveSettings.
    HRESULT OnPropertyChanged(const std::string&) override { return automation::S_OK; }

private:
    const ControlWidget& m_host;
};

// Turns the control's events into the widget's signals.
class ControlWidget::Sink final : public automation::UnknownObject<automation::IDispatch, automation::IID_IDispatch> {
public:
    explicit Sink(ControlWidget& host) : m_host(&host) {}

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
        if (!m_host)
            return automation::S_OK;
        const HRESULT hr = automation::callBoundary("qthost::ControlWidget", [&] {
            ControlWidget* host = m_host;
            emit host->eventRaised(static_cast<int>(member), qtArgumentsOf(params.args));
            if (isClick(member) && m_host)
                emit host->clicked();
        });
        if (automation::failed(hr))
            qWarning("velmora control event %d: a slot failed: %s", static_cast<int>(member),
                     automation::takeErrorInfo().description.c_str());
        return hr;
    }

    // The widget is going: events still in flight reach no signal.
    void detach() noexcept { m_host = nullptr; }

private:
    ControlWidget* m_host;
};

ControlWidget::ControlWidget(const std::string& progId, QWidget* parent, const std::string& savedSettings)
    : QWidget(parent)
    , m_object(automation::createObject(progId))
{
    attach(progId, savedSettings);
}

ControlWidget::ControlWidget(ComPtr<automation::IUnknown> control, QWidget* parent, const std::string& savedSettings)
    : QWidget(parent)
    , m_object(std::move(control))
{
    if (!m_object)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no control to host");
    attach("the control", savedSettings);
}

ControlWidget::~ControlWidget()
{
    close();
}

void ControlWidget::attach(const std::string& what, const std::string& savedSettings)
{
    m_control = requireInterface<automation::IControl>(m_object, automation::IID_IControl, what, "control");
    m_dispatch = requireInterface<automation::IDispatch>(m_object, automation::IID_IDispatch, what, "dispatch");
    // Parse first: damaged settings must fail before the control is touched.
    const std::optional<automation::PropertyBag> saved =
        savedSettings.empty() ? std::nullopt : std::optional(automation::PropertyBag::fromText(savedSettings));
    m_site = ComPtr<automation::IControlSite>(new Site(*this));
    try {
        automation::throwIfFailed(m_control->SetClientSite(m_site.get()));
        automation::throwIfFailed(saved ? m_control->Load(*saved) : m_control->InitNew());
        void* native = nullptr;
        automation::throwIfFailed(m_control->GetWindow(&native));
        m_window = static_cast<QWidget*>(native);
        if (!m_window)
            runtime::raise(runtime::ErrorKind::ObjectDoesNotSupport, what + " has no window");
        m_window->setParent(this);
        m_window->show();
        if (auto source = m_object.as<automation::IEventSource>(automation::IID_IEventSource)) {
            m_sink = ComPtr<automation::IDispatch>(new Sink(*this));
            automation::throwIfFailed(source->Advise(m_sink.get(), &m_cookie));
            m_advised = true;
        }
        automation::throwIfFailed(m_control->SetBounds(0, 0, width(), height()));
    } catch (...) {
        close();
        throw;
    }
}

void ControlWidget::close() noexcept
{
    if (m_sink)
        static_cast<Sink*>(m_sink.get())->detach();
    if (m_advised) {
        if (auto source = m_object.as<automation::IEventSource>(automation::IID_IEventSource))
            (void)source->Unadvise(m_cookie);
        m_advised = false;
    }
    if (m_control) {
        // The control takes its window out of this widget and lets go of the site.
        (void)m_control->Close();
        m_control.reset();
    }
    m_window = nullptr;
    m_sink.reset();
    m_site.reset();
    m_dispatch.reset();
    m_object.reset();
}

std::string ControlWidget::saveSettings() const
{
    automation::PropertyBag bag;
    automation::throwIfFailed(m_control->Save(bag));
    return bag.toText();
}

QSize ControlWidget::sizeHint() const
{
    return QSize(320, 240);
}

// Qt delivers this from its event loop, where no exception may pass: a
// failed resize keeps the control's previous size and is logged.
void ControlWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (!m_control)
        return;
    const HRESULT hr = m_control->SetBounds(0, 0, width(), height());
    if (automation::failed(hr))
        qWarning("velmora control: resizing to %dx%d failed: %s", width(), height(),
                 automation::takeErrorInfo().description.c_str());
}

} // namespace qthost

// A server library with one control class for the hosting tests. The
// control writes what its host told it into properties of its window, so
// that a test can read them from the widget the form embeds.

#include <QMouseEvent>
#include <QWidget>

#include "automation/dispatch.h"
#include "automation/events.h"
#include "automation/hosting.h"
#include "automation/server.h"
#include "tests/automation/test_object.h"

namespace {

using namespace automation;

ServerObjectCounter g_objects;

constexpr DISPID ClickEvent = -600;

const Guid kLibid = guidOf("{6B1D3C20-5A7E-4F42-9C11-7D2E0A4B9F01}");
const Guid kClsid = guidOf("{6B1D3C21-5A7E-4F42-9C11-7D2E0A4B9F01}");
const Guid kIid = guidOf("{6B1D3C22-5A7E-4F42-9C11-7D2E0A4B9F01}");
const Guid kEventsIid = guidOf("{6B1D3C23-5A7E-4F42-9C11-7D2E0A4B9F01}");

const InterfaceDescription kDescription{"ITestControl", kIid, IFACE_DUAL, {}};
const InterfaceDescription kEvents{"__TestControl", kEventsIid, IFACE_DISPATCH_ONLY | IFACE_SOURCE,
                                   {{"Click", ClickEvent, MemberKind::Method, {}, VarType::Empty, nullptr}}};
const ClassDescription kClass{"TestControl", kClsid, "Velmora.ToolkitTestControl", true, 0, 0,
                              &kDescription, &kEvents};
const TypeLibraryDescription kLibrary{"VelmoraToolkitTest", kLibid, 1, 0, 0x409, {&kDescription, &kEvents},
                                      {&kClass}};

class ClickingWidget final : public QWidget {
public:
    explicit ClickingWidget(const EventSinks& sinks) : m_sinks(sinks) {}

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        event->accept();
        m_sinks.fire(ClickEvent);
    }

private:
    const EventSinks& m_sinks;
};

class TestControl final : public test_support::TestObject<IDispatch, IControl, IEventSource> {
public:
    TestControl() : m_widget(new ClickingWidget(m_sinks)) { g_objects.lock(); }
    ~TestControl() override
    {
        delete m_widget;
        g_objects.unlock();
    }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t, LCID, const InterfaceDescription**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(const Guid&, const std::string* names, std::uint32_t count, LCID, DISPID* ids) override
    {
        return dispatchGetIDsOfNames(kDescription, names, count, ids);
    }
    HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t flags, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo, std::uint32_t* argError) override
    {
        return dispatchInvoke(kDescription, static_cast<IDispatch*>(this), member, flags, params, result, excepInfo,
                              argError);
    }

    HRESULT SetClientSite(IControlSite* site) override
    {
        m_site = ComPtr<IControlSite>(site);
        std::string name;
        FontDescription font;
        site->GetAmbientDisplayName(&name);
        site->GetAmbientFont(&font);
        m_widget->setProperty("ambientName", QString::fromStdString(name));
        m_widget->setProperty("ambientFont", QString::fromStdString(font.name));
        return S_OK;
    }
    HRESULT InitNew() override
    {
        m_widget->setProperty("started", QStringLiteral("InitNew"));
        return S_OK;
    }
    HRESULT Load(const PropertyBag& bag) override
    {
        return callBoundary("Velmora.ToolkitTestControl", [&] {
            m_label = bag.read("Label", VarType::BStr, Variant("")).bstr();
            m_widget->setProperty("started", QString::fromStdString("Load " + m_label));
        });
    }
    HRESULT Save(PropertyBag& bag) override
    {
        bag.write("Label", Variant(m_label), Variant(""));
        return S_OK;
    }
    HRESULT GetWindow(void** nativeWindow) override
    {
        *nativeWindow = m_widget;
        return S_OK;
    }
    HRESULT SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) override
    {
        m_widget->setGeometry(left, top, width, height);
        return S_OK;
    }
    HRESULT Close() override
    {
        m_site.reset();
        m_sinks.clear();
        m_widget->setParent(nullptr);
        return S_OK;
    }

    HRESULT Advise(IDispatch* sink, std::uint32_t* cookie) override
    {
        *cookie = m_sinks.advise(sink);
        return S_OK;
    }
    HRESULT Unadvise(std::uint32_t cookie) override { return m_sinks.unadvise(cookie) ? S_OK : E_INVALIDARG; }

private:
    void* interfaceFor(const Guid& iid) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIid)
            return static_cast<IDispatch*>(this);
        if (iid == IID_IControl)
            return static_cast<IControl*>(this);
        if (iid == IID_IEventSource)
            return static_cast<IEventSource*>(this);
        return nullptr;
    }

    EventSinks m_sinks;
    ClickingWidget* m_widget;
    ComPtr<IControlSite> m_site;
    std::string m_label;
};

IUnknown* createTestControl()
{
    IDispatch* control = new TestControl;
    control->AddRef();
    return control;
}

ServerModule& module()
{
    static ServerModule instance(kLibrary, {{&kClass, &createTestControl}}, g_objects);
    return instance;
}

} // namespace

extern "C" {

automation::HRESULT DllGetClassObject(const automation::Guid& clsid, const automation::Guid& iid, void** object)
{
    return module().getClassObject(clsid, iid, object);
}

automation::HRESULT DllCanUnloadNow()
{
    return module().canUnloadNow();
}

automation::HRESULT DllRegisterServer()
{
    return module().registerServer(&module());
}

automation::HRESULT DllUnregisterServer()
{
    return module().unregisterServer();
}

} // extern "C"

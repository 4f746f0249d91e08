// The test server: a server library with one creatable class, registered
// by the tests with the real registration tool and created by ProgID.

#include <cstdint>
#include <string>

#include "automation/dispatch.h"
#include "automation/events.h"
#include "automation/server.h"
#include "tests/automation/test_object.h"
#include "tests/automation/test_thing.h"

namespace automation::test_thing {

namespace {

ServerObjectCounter g_objects;

constexpr const char* kSource = "Velmora.TestThing";

extern const InterfaceDescription kTestThingDescription;

const InterfaceDescription kTestEventsDescription{
    "__TestThing", kIidTestEvents, IFACE_DISPATCH_ONLY | IFACE_SOURCE,
    {sinkMethod("Ping", kPingEvent)}};

class TestThing final : public test_support::TestObject<ITestThing, IEventSource> {
public:
    TestThing() { g_objects.lock(); }
    ~TestThing() override { g_objects.unlock(); }

    HRESULT GetTypeInfoCount(std::uint32_t* count) override
    {
        if (!count)
            return E_POINTER;
        *count = 1;
        return S_OK;
    }
    HRESULT GetTypeInfo(std::uint32_t index, LCID, const InterfaceDescription** info) override
    {
        if (!info)
            return E_POINTER;
        if (index != 0)
            return E_INVALIDARG;
        *info = &kTestThingDescription;
        return S_OK;
    }
    HRESULT GetIDsOfNames(const Guid&, const std::string* names, std::uint32_t count, LCID, DISPID* ids) override
    {
        return dispatchGetIDsOfNames(kTestThingDescription, names, count, ids);
    }
    HRESULT Invoke(DISPID member, const Guid&, LCID, std::uint16_t flags, DispParams& params, Variant* result,
                   ExcepInfo* excepInfo, std::uint32_t* argError) override
    {
        return dispatchInvoke(kTestThingDescription, static_cast<ITestThing*>(this), member, flags, params, result,
                              excepInfo, argError);
    }

    HRESULT Scale(double value, std::int16_t factor, std::int32_t offset, runtime::VBool negate, double* result) override
    {
        return callBoundary(kSource, [&] {
            const double scaled = value * factor + offset;
            *result = runtime::isTrue(negate) ? -scaled : scaled;
        });
    }
    HRESULT get_Label(std::string* label) override
    {
        return callBoundary(kSource, [&] { *label = m_label; });
    }
    HRESULT put_Label(const std::string& label) override
    {
        return callBoundary(kSource, [&] { m_label = label; });
    }
    HRESULT Describe(const Variant& item, std::string* text) override
    {
        return callBoundary(kSource, [&] { *text = std::string(varTypeName(item.type())) + ":" + item.toBStr(); });
    }
    HRESULT Options(const Variant& item, const std::string& name, std::string* text) override
    {
        return callBoundary(kSource, [&] { *text = (item.isMissing() ? "missing" : item.toBStr()) + "|" + name; });
    }
    HRESULT get_Child(const Variant& name, ITestThing** child) override
    {
        return callBoundary(kSource, [&] {
            auto made = ComPtr<ITestThing>(new TestThing);
            made->put_Label(name.toBStr());
            *child = made.detach();
        });
    }
    HRESULT Fail(std::int32_t code) override
    {
        return callBoundary(kSource, [&] {
            const auto kind = runtime::errorKindFromCode(code);
            runtime::raise(kind ? *kind : runtime::ErrorKind::InvalidArgument, "asked to fail");
        });
    }
    HRESULT Fire() override
    {
        return callBoundary(kSource, [&] { m_sinks.fire(kPingEvent); });
    }
    HRESULT get_Value(double* value) override
    {
        return callBoundary(kSource, [&] { *value = m_value; });
    }
    HRESULT put_Value(double value) override
    {
        return callBoundary(kSource, [&] { m_value = value; });
    }

    HRESULT Sum(DoubleArrayView values, double* total) override
    {
        return callBoundary(kSource, [&] {
            double sum = 0;
            for (const double v : values)
                sum += v;
            *total = sum;
        });
    }
    HRESULT Where(DoubleArrayView values, std::string* address) override
    {
        return callBoundary(kSource, [&] { *address = std::to_string(reinterpret_cast<std::uintptr_t>(values.data())); });
    }
    HRESULT Join(TextArrayView texts, LongArrayView counts, std::string* text) override
    {
        return callBoundary(kSource, [&] {
            if (texts.size() != counts.size())
                runtime::raise(runtime::ErrorKind::InvalidArgument, "texts and counts differ in length");
            std::string joined;
            for (std::size_t i = 0; i < texts.size(); ++i)
                joined += (i ? "," : "") + texts[i] + "*" + std::to_string(counts[i]);
            *text = joined;
        });
    }

    HRESULT Advise(IDispatch* sink, std::uint32_t* cookie) override
    {
        return callBoundary(kSource, [&] {
            if (!cookie)
                runtime::raise(runtime::ErrorKind::InvalidArgument, "no cookie");
            *cookie = m_sinks.advise(sink);
        });
    }
    HRESULT Unadvise(std::uint32_t cookie) override
    {
        return m_sinks.unadvise(cookie) ? S_OK : E_INVALIDARG;
    }

private:
    void* interfaceFor(const Guid& iid) override
    {
        if (iid == IID_IUnknown || iid == IID_IDispatch || iid == kIidTestThing)
            return static_cast<ITestThing*>(this);
        if (iid == IID_IEventSource)
            return static_cast<IEventSource*>(this);
        return nullptr;
    }

    std::string m_label;
    double m_value = 0;
    EventSinks m_sinks;
};

const InterfaceDescription kTestThingDescription{
    "ITestThing",
    kIidTestThing,
    IFACE_DUAL | IFACE_NONEXTENSIBLE,
    {
        method<&ITestThing::Scale>("Scale", kScale, {"value", "factor", "offset", "negate"}),
        propertyGet<&ITestThing::get_Label>("Label", kLabel),
        propertyPut<&ITestThing::put_Label>("Label", kLabel, "label"),
        method<&ITestThing::Describe>("Describe", kDescribe, {"item"}),
        method<&ITestThing::Options>("Options", kOptions, {optional("item"), optional("name")}),
        propertyGet<&ITestThing::get_Child>("Child", kChild, {"name"}),
        method<&ITestThing::Fail>("Fail", kFail, {"code"}),
        method<&ITestThing::Fire>("Fire", kFire),
        propertyGet<&ITestThing::get_Value>("Value", kValue),
        propertyPut<&ITestThing::put_Value>("Value", kValue),
        method<&ITestThing::Sum>("Sum", kSum, {"values"}),
        method<&ITestThing::Where>("Where", kWhere, {"values"}),
        method<&ITestThing::Join>("Join", kJoin, {"texts", "counts"}),
    },
};

const ClassDescription kTestThingClass{
    "TestThing", kClsid, kProgId, false, 0, 0, &kTestThingDescription, &kTestEventsDescription};

const TypeLibraryDescription kLibrary{
    "VelmoraTest", kLibid, 1, 0, 0x409, {&kTestThingDescription, &kTestEventsDescription}, {&kTestThingClass}};

// The factory takes over the one reference handed out here.
IUnknown* createTestThing()
{
    ITestThing* thing = new TestThing;
    thing->AddRef();
    return thing;
}

ServerModule& module()
{
    static ServerModule instance(kLibrary, {{&kTestThingClass, &createTestThing}}, g_objects);
    return instance;
}

} // namespace

} // namespace automation::test_thing

using automation::test_thing::module;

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
        // Any address inside this library tells the run-time which file it is.
    return module().registerServer(&module());
}

automation::HRESULT DllUnregisterServer()
{
    return module().unregisterServer();
}

} // extern "C"

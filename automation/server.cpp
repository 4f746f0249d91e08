#include "automation/server.h"

#include <dlfcn.h>

#include <algorithm>

#include "automation/registry_file.h"
#include "automation/server_loader.h"

namespace automation {

namespace {

constexpr const char* kRegistrationSource = "registration";

} // namespace

// The class factory of one server class. It counts as a live object of its
// library, since a client that holds it will call into the library's code.
class ModuleClassFactory final : public UnknownObject<IClassFactory, IID_IClassFactory> {
public:
    ModuleClassFactory(ServerModule& module, const ServerClass& cls) : m_module(module), m_class(cls)
    {
        m_module.m_objects.lock();
    }
    ~ModuleClassFactory() override { m_module.m_objects.unlock(); }

    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        const std::string source(m_class.description->progId);
        // A missing interface is the caller's answer (E_NOINTERFACE), not an error.
        HRESULT answer = S_OK;
        const HRESULT hr = callBoundary(source.c_str(), [&] {
            IUnknown* created = m_class.create();
            if (!created)
                runtime::raise(runtime::ErrorKind::CannotCreateObject, source);
            answer = created->QueryInterface(iid, object);
            created->Release();  // the interface asked for now holds the object
        });
        return failed(hr) ? hr : answer;
    }

    HRESULT LockServer(bool lock) override
    {
        if (lock)
            ++m_module.m_locks;
        else if (m_module.m_locks > 0)
            --m_module.m_locks;
        return S_OK;
    }

private:
    ServerModule& m_module;
    ServerClass m_class;
};

ServerModule::ServerModule(const TypeLibraryDescription& library, std::vector<ServerClass> classes,
                           ServerObjectCounter& objects)
    : m_library(library), m_classes(std::move(classes)), m_objects(objects)
{
}

HRESULT ServerModule::getClassObject(const Guid& clsid, const Guid& iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const auto cls = std::find_if(m_classes.begin(), m_classes.end(),
                                  [&](const ServerClass& c) { return c.description->clsid == clsid; });
    if (cls == m_classes.end())
        return CLASS_E_CLASSNOTAVAILABLE;
    const std::string source(cls->description->progId);
    HRESULT answer = S_OK;
    const HRESULT hr = callBoundary(source.c_str(), [&] {
        const ComPtr<IClassFactory> factory(new ModuleClassFactory(*this, *cls));
        answer = factory->QueryInterface(iid, object);
    });
    return failed(hr) ? hr : answer;
}

HRESULT ServerModule::canUnloadNow() const
{
    return m_objects.count() == 0 && m_locks == 0 ? S_OK : S_FALSE;
}

HRESULT ServerModule::registerServer(const void* addressInLibrary)
{
    return callBoundary(kRegistrationSource, [&] {
        Dl_info info{};
        if (::dladdr(addressInLibrary, &info) == 0 || !info.dli_fname || !*info.dli_fname)
            runtime::raise(runtime::ErrorKind::FileNotFound,
                           "cannot tell which file the server library " + std::string(m_library.name) + " is");
        if (const DropInRequest* dropIn = activeDropInRequest()) {
            RegistryEntries entries;
            addServerEntries(entries, m_library, dropIn->installedServer);
            replaceRegistryFile(dropIn->file, registryText(entries));
            return;
        }
        Registry::open().registerServer(m_library, std::filesystem::path(info.dli_fname).lexically_normal());
    });
}

HRESULT ServerModule::unregisterServer()
{
    return callBoundary(kRegistrationSource, [&] { Registry::open().unregisterServer(m_library); });
}

} // namespace automation

#pragma once
/// @file
/// What an in-process server library exports, and the helpers that let its
/// four entry points hand over to the component run-time without logic of
/// their own.

#include <filesystem>

#include "automation/type_description.h"
#include "automation/unknown.h"

namespace automation {

extern const Guid IID_IClassFactory;

class IClassFactory : public IUnknown {
public:
    /// outer must be null (no aggregation).
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

/// The entry points of a server library, with C linkage:
///   HRESULT DllGetClassObject(const automation::Guid& clsid, const automation::Guid& iid, void** object);
///   HRESULT DllCanUnloadNow();   // S_OK when no object and no lock is alive, else S_FALSE
///   HRESULT DllRegisterServer();
///   HRESULT DllUnregisterServer();
using DllGetClassObjectFn = HRESULT (*)(const Guid& clsid, const Guid& iid, void** object);
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();

/// One creatable class of a server: its description and how to make one.
struct ServerClass {
    const ClassDescription* description;
    /// Returns a new object with one reference held by the caller.
    IUnknown* (*create)();
};

/// The server side of a library, built once from its type library and class
/// table; its members implement the four entry points.
class ServerModule {
public:
    ServerModule(const TypeLibraryDescription& library, std::vector<ServerClass> classes,
                 ServerObjectCounter& objects);

    HRESULT getClassObject(const Guid& clsid, const Guid& iid, void** object);
    HRESULT canUnloadNow() const;
    /// The path of the library is found from an address inside it.
    HRESULT registerServer(const void* addressInLibrary);
    HRESULT unregisterServer();

private:
    const TypeLibraryDescription& m_library;
    std::vector<ServerClass> m_classes;
    ServerObjectCounter& m_objects;
    long m_locks = 0;
    friend class ModuleClassFactory;
};

} // namespace automation

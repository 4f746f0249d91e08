#pragma once
/// @file
/// What an in-process server library exports, and the helpers that let its
/// four entry points hand over to the component run-time without logic of
/// their own.

#include <filesystem>

#include "automation/type_description.h"
#include "automation/unknown.h"

namespace automation {

/// The interface DllGetClassObject hands out.
extern const Guid IID_IClassFactory;

/// Makes the objects of one class of a server library.
class IClassFactory : public IUnknown {
public:
    /// outer must be null (no aggregation).
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    /// Keeps the server library loaded (lock) or lets it go, counted.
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
///@{
/// The types of the entry points above, as the loader looks them up.
using DllCanUnloadNowFn = HRESULT (*)();
using DllRegisterServerFn = HRESULT (*)();
using DllUnregisterServerFn = HRESULT (*)();
///@}

/// One creatable class of a server: its description and how to make one.
struct ServerClass {
    const ClassDescription* description;  ///<  The class: CLSID, ProgID, interfaces.
    /// Returns a new object with one reference held by the caller.
    IUnknown* (*create)();
};

/// The server side of a library, built once from its type library and class
/// table; its members implement the four entry points.
class ServerModule {
public:
    /// The module of library's classes; objects counts the live objects of
    /// the library.
    ServerModule(const TypeLibraryDescription& library, std::vector<ServerClass> classes,
                 ServerObjectCounter& objects);

    /// DllGetClassObject: the factory of clsid; CLASS_E_CLASSNOTAVAILABLE for a
    /// class the library does not make.
    HRESULT getClassObject(const Guid& clsid, const Guid& iid, void** object);
    /// DllCanUnloadNow: S_OK when no object and no lock is alive, else S_FALSE.
    HRESULT canUnloadNow() const;
    /// DllRegisterServer: records the library in the user's registry (or in
    /// the drop-in writeServerDropIn asks for). The path of the library is
    /// found from an address inside it.
    HRESULT registerServer(const void* addressInLibrary);
    /// DllUnregisterServer: removes the library's entries from the user's
    /// registry.
    HRESULT unregisterServer();

private:
    const TypeLibraryDescription& m_library;
    std::vector<ServerClass> m_classes;
    ServerObjectCounter& m_objects;
    long m_locks = 0;
    friend class ModuleClassFactory;
};

} // namespace automation

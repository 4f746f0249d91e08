#pragma once
// The class registry: a per-user registration database that maps ProgIDs to
// classes and classes to server libraries, and creates objects from them.
//
// Location: $VELMORA_REGISTRY if set (tests point it at a temporary
// folder), else $XDG_DATA_HOME/velmora/registry, else
// ~/.local/share/velmora/registry.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/type_description.h"
#include "automation/unknown.h"

namespace automation {

struct RegisteredClass {
    Guid clsid;
    std::string progId;
    std::string name;
    std::filesystem::path server;  // absolute path of the server library
    bool isControl = false;
    std::uint32_t miscStatus = 0;
    int toolboxBitmap = 0;
    Guid libid;
};

struct RegisteredTypeLibrary {
    Guid libid;
    std::string name;
    std::uint16_t majorVersion = 1;
    std::uint16_t minorVersion = 0;
    LCID lcid = 0;
    std::filesystem::path server;
};

struct RegisteredInterface {
    Guid iid;
    std::string name;
    Guid libid;
};

std::filesystem::path registryLocation();

// Reading and writing the database. Writes replace whole entries; the
// database stays readable if a writer is interrupted (write then rename).
class Registry {
public:
    static Registry open();  // at registryLocation()

    std::optional<RegisteredClass> findClass(const Guid& clsid) const;
    std::optional<RegisteredClass> findProgId(const std::string& progId) const;  // case-blind
    std::optional<RegisteredTypeLibrary> findTypeLibrary(const Guid& libid) const;
    std::optional<RegisteredInterface> findInterface(const Guid& iid) const;
    std::vector<RegisteredClass> classes() const;

    // Records a server's type library, its classes and interfaces, as its
    // DllRegisterServer does.
    void registerServer(const TypeLibraryDescription& library, const std::filesystem::path& server);
    // Removes every entry that names this library's LIBID, classes or interfaces.
    void unregisterServer(const TypeLibraryDescription& library);
};

// Creates an object of a registered class and returns the asked interface.
// Loads the server library once (dlopen) and keeps it loaded while any of
// its objects lives; asks its DllGetClassObject for the class factory.
// Failures are runtime errors that name the class or file and say how to
// register it: class not registered, server file missing or not loadable,
// no server entry points, factory failure.
ComPtr<IUnknown> createObject(const std::string& progId);
ComPtr<IUnknown> createObject(const Guid& clsid);

// Registering a server library by path, as the registration tool does:
// loads it and calls its DllRegisterServer / DllUnregisterServer.
void registerServerLibrary(const std::filesystem::path& library);
void unregisterServerLibrary(const std::filesystem::path& library);

} // namespace automation

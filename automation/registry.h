#pragma once
// The class registry: a per-user registration database that maps ProgIDs to
// classes and classes to server libraries, and creates objects from them.
//
// Location: $VELMORA_REGISTRY if set (tests point it at a temporary
// folder), else $XDG_DATA_HOME/velmora/registry, else
// ~/.local/share/velmora/registry.
//
// The folder holds one UTF-8 text file, "registry.txt", rewritten whole on
// every change (written to a temporary file, then renamed over the old one,
// under an exclusive lock on "registry.lock"). It is a sequence of
// sections, one per entry:
//
//   [typelib {E0B316A8-A4DD-4216-AF83-ED1774815A93}]
//   name = Tarvic
//   version = 1.0
//   lcid = 1033
//   server = /usr/lib/x86_64-linux-gnu/velmora/libgraphics.so
//
//   [class {1C97A5FD-D694-4564-83E6-30795193505A}]
//   progid = Tarvic.Graphics
//   name = Graphics
//   server = /usr/lib/x86_64-linux-gnu/velmora/libgraphics.so
//   control = true
//   miscstatus = 201105
//   toolbox = 30000
//   typelib = {E0B316A8-A4DD-4216-AF83-ED1774815A93}
//
//   [interface {2109190B-1268-43B2-806B-BD79FA7CBF75}]
//   name = _Graphics
//   typelib = {E0B316A8-A4DD-4216-AF83-ED1774815A93}
//
// Each entry line is "<key> = <value>", the value with \\, \n, \r and \t
// escaped; numbers are decimal. Blank lines and lines starting with '#' are
// ignored, and so are keys this version does not know. A malformed line
// makes reading fail with an invalid-argument error naming file and line.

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
// Registries of installed libraries, searched after the user's own:
// velmora/registry under each folder of $XDG_DATA_DIRS (default
// /usr/local/share:/usr/share). None when $VELMORA_REGISTRY is set.
std::vector<std::filesystem::path> systemRegistryLocations();

// Reading and writing the database. Writes replace whole entries; the
// database stays readable if a writer is interrupted (write then rename).
class Registry {
public:
    // The database in folder location (created on the first write).
    explicit Registry(std::filesystem::path location);
    static Registry open();  // at registryLocation()

    // The database file.
    std::filesystem::path file() const;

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

private:
    struct Entries {
        std::vector<RegisteredTypeLibrary> libraries;
        std::vector<RegisteredClass> classes;
        std::vector<RegisteredInterface> interfaces;
    };
    static Entries read(const std::filesystem::path& file);
    static void write(const std::filesystem::path& file, const Entries& entries);
    // Runs change on the entries under the database's lock and writes them.
    template <class Change>
    void update(Change&& change);

    std::filesystem::path m_location;
    Entries m_entries;  // as read by the constructor or written by the last update
};

// Creates an object of a registered class and returns the asked interface.
// Loads the server library once (dlopen) and keeps it loaded while any of
// its objects lives; asks its DllGetClassObject for the class factory.
// Failures are runtime errors that name the class or file and say how to
// register it: class not registered, server file missing or not loadable,
// no server entry points, factory failure.
ComPtr<IUnknown> createObject(const std::string& progId);
ComPtr<IUnknown> createObject(const Guid& clsid);

// Asks every server library loaded by createObject whether it can be
// unloaded (DllCanUnloadNow) and unloads those that answer S_OK. Nothing
// else ever unloads a server: a library stays loaded while its objects or
// class factories may still be called.
void freeUnusedLibraries();

// Registering a server library by path, as the registration tool does:
// loads it and calls its DllRegisterServer / DllUnregisterServer.
void registerServerLibrary(const std::filesystem::path& library);
void unregisterServerLibrary(const std::filesystem::path& library);

} // namespace automation

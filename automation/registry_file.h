#pragma once
/// @file
/// Registry files on disk: where they are, reading them (regular files
/// only), replacing them whole, and the user's registry, changed under a lock.
///
/// The user's registry is the folder $VELMORA_REGISTRY if set (tests point it
/// at a temporary folder), else $XDG_DATA_HOME/velmora/registry, else
/// ~/.local/share/velmora/registry. It holds "registry.txt", rewritten whole
/// on every change (written to a temporary file, then renamed over the old
/// one, under an exclusive lock on "registry.lock").
///
/// Installed libraries are described by system registries, velmora/registry
/// under each folder of $XDG_DATA_DIRS: one drop-in file "<name>.registry"
/// per server library, installed and removed with it like any other file,
/// and possibly a "registry.txt" written by velmora-regsvr.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "automation/registry_format.h"

namespace automation {

/// The file of a registry folder that the registration tool writes.
inline constexpr const char* kRegistryFileName = "registry.txt";
/// The extension of the drop-in files an installed package brings.
inline constexpr const char* kDropInExtension = ".registry";

/// The user's registry folder: $VELMORA_REGISTRY, else
/// $XDG_DATA_HOME/velmora/registry, else ~/.local/share/velmora/registry.
std::filesystem::path registryLocation();
/// velmora/registry under each folder of $XDG_DATA_DIRS (default
/// /usr/local/share:/usr/share), in that order, then the one of the prefix
/// this library is installed in. None when $VELMORA_REGISTRY is set, so that
/// a private registry stands alone.
std::vector<std::filesystem::path> systemRegistryLocations();
/// The files of a system registry in the order lookups read them: the
/// drop-ins in name order, then registry.txt, whose entries are older.
std::vector<std::filesystem::path> systemRegistryFiles(const std::filesystem::path& location);

/// The text of a registry file; nullopt when there is no such file. Anything
/// but a regular file (a FIFO would block the reader for ever, a folder is
/// no registry) and an unreadable file fail with an invalid-argument error
/// naming the file.
std::optional<std::string> readRegistryFile(const std::filesystem::path& file);
/// Refuses a system registry file that another user could have written: one
/// that it or its folder lets others than its owner write, or that belongs to
/// someone other than this user and root. Such a file could name any library
/// for this process to load.
void requireSafeSystemFile(const std::filesystem::path& file);
/// The entries of a registry file; none when there is no such file.
RegistryEntries readRegistryEntries(const std::filesystem::path& file);
/// Replaces file with text, so that a reader sees the old text or the new one.
void replaceRegistryFile(const std::filesystem::path& file, const std::string& text);

/// The user's registry. Writes replace whole entries under the lock.
class Registry {
public:
    /// The database in folder location (created on the first write).
    explicit Registry(std::filesystem::path location);
    static Registry open();  ///< at registryLocation()

    /// The database file.
    std::filesystem::path file() const;

    /// The class of clsid; none when it is not registered here.
    std::optional<RegisteredClass> findClass(const Guid& clsid) const;
    std::optional<RegisteredClass> findProgId(const std::string& progId) const;  ///< case-blind
    /// The type library of libid; none when it is not registered here.
    std::optional<RegisteredTypeLibrary> findTypeLibrary(const Guid& libid) const;
    /// The interface of iid; none when it is not registered here.
    std::optional<RegisteredInterface> findInterface(const Guid& iid) const;
    /// Every registered class, in the file's order.
    const std::vector<RegisteredClass>& classes() const noexcept { return m_entries.classes; }

    /// Records a server's type library, its classes and interfaces, as its
    /// DllRegisterServer does.
    void registerServer(const TypeLibraryDescription& library, const std::filesystem::path& server);
    /// Removes every entry that names this library's LIBID, classes or interfaces.
    void unregisterServer(const TypeLibraryDescription& library);

private:
    /// Runs change on the entries under the database's lock and writes them.
    template <class Change>
    void update(Change&& change);

    std::filesystem::path m_location;
    RegistryEntries m_entries;  ///< as read by the constructor or written by the last update
};

/// Lookups over already read entries, shared by the user's registry and the
/// system registries.
std::optional<RegisteredClass> findClassIn(const RegistryEntries& entries, const Guid& clsid);
/// The class of progId (case-blind) among entries; none when absent.
std::optional<RegisteredClass> findProgIdIn(const RegistryEntries& entries, const std::string& progId);

} // namespace automation

#include "automation/registry_file.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "automation/text_escape.h"

namespace automation {

namespace fs = std::filesystem;
using runtime::ErrorKind;

namespace {

constexpr const char* kLockName = "registry.lock";

[[noreturn]] void failRead(const fs::path& file, const std::string& why)
{
    runtime::raise(ErrorKind::InvalidArgument, "cannot read the registry " + quotedText(file) + ": " + why);
}

[[noreturn]] void failWrite(const fs::path& file, int error)
{
    runtime::raise(ErrorKind::InvalidArgument,
                   "cannot write the registry " + quotedText(file) + ": " + std::strerror(error));
}

// Closes a descriptor on every way out.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) noexcept : m_fd(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const noexcept { return m_fd; }

private:
    int m_fd;
};

// Holds the exclusive lock of a registry folder, which it creates.
class FolderLock {
public:
    explicit FolderLock(const fs::path& folder) : m_fd(openLockFile(folder))
    {
        while (::flock(m_fd.get(), LOCK_EX) != 0)
            if (errno != EINTR)
                failWrite(folder / kLockName, errno);
    }

private:
    static int openLockFile(const fs::path& folder)
    {
        std::error_code error;
        fs::create_directories(folder, error);
        if (error)
            failWrite(folder, error.value());
        const fs::path file = folder / kLockName;
        // Not through a link another user may have put in its place.
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0)
            failWrite(file, errno);
        return fd;
    }

    FileDescriptor m_fd;
};

void writeAll(int fd, const std::string& text, const fs::path& file)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failWrite(file, errno);
        done += static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        failWrite(file, errno);
}

// A new file of a name nobody else can have taken (nor put a link at): the
// folder may be writable by others.
int createTemporaryBeside(const fs::path& file, fs::path& temporary)
{
    for (unsigned attempt = 0;; ++attempt) {
        temporary = file.string() + ".tmp." + std::to_string(::getpid()) + "." + std::to_string(attempt);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
        if (errno != EEXIST || attempt == 99)
            failWrite(temporary, errno);
    }
}

bool othersMayWrite(const struct stat& status) noexcept
{
    const bool foreignOwner = status.st_uid != ::geteuid() && status.st_uid != 0;
    return foreignOwner || (status.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

std::vector<fs::path> dropInsOf(const fs::path& location)
{
    std::vector<fs::path> files;
    std::error_code error;
    for (fs::directory_iterator it(location, error), end; !error && it != end; it.increment(error))
        if (it->path().extension() == kDropInExtension)
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    return files;
}

template <class Entry, class Matches>
std::optional<Entry> firstOf(const std::vector<Entry>& entries, Matches matches)
{
    const auto found = std::find_if(entries.begin(), entries.end(), matches);
    if (found == entries.end())
        return std::nullopt;
    return *found;
}

// The system registry of the prefix this library is installed in (or of the
// build tree it was built in), so that the programs and hosts of a prefix
// moved anywhere find its registrations without XDG_DATA_DIRS naming it.
std::optional<fs::path> ownPrefixRegistry()
{
    static const char anchor = 0;
    Dl_info info{};
    if (::dladdr(&anchor, &info) == 0 || !info.dli_fname || *info.dli_fname != '/')
        return std::nullopt;
    std::error_code error;
    const fs::path library = fs::weakly_canonical(info.dli_fname, error);
    if (error)
        return std::nullopt;
    return (library.parent_path() / VELMORA_LIBRARY_TO_REGISTRY).lexically_normal();
}

} // namespace

fs::path registryLocation()
{
    if (const char* own = std::getenv("VELMORA_REGISTRY"); own && *own)
        return fs::path(own);
    // Relative XDG folders are to be ignored.
    if (const char* data = std::getenv("XDG_DATA_HOME"); data && *data == '/')
        return fs::path(data) / "velmora" / "registry";
    const char* home = std::getenv("HOME");
    if (!home || !*home) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!home || !*home)
        runtime::raise(ErrorKind::FileNotFound, "no home folder for the class registry; set VELMORA_REGISTRY");
    return fs::path(home) / ".local" / "share" / "velmora" / "registry";
}

std::vector<fs::path> systemRegistryLocations()
{
    if (const char* own = std::getenv("VELMORA_REGISTRY"); own && *own)
        return {};
    std::string dirs = "/usr/local/share:/usr/share";
    if (const char* data = std::getenv("XDG_DATA_DIRS"); data && *data)
        dirs = data;
    std::vector<fs::path> locations;
    std::size_t start = 0;
    while (start <= dirs.size()) {
        const std::size_t end = std::min(dirs.find(':', start), dirs.size());
        const std::string dir = dirs.substr(start, end - start);
        // Relative XDG folders are to be ignored.
        if (!dir.empty() && dir.front() == '/')
            locations.push_back((fs::path(dir) / "velmora" / "registry").lexically_normal());
        start = end + 1;
    }
    if (const auto own = ownPrefixRegistry(); own && std::find(locations.begin(), locations.end(), *own) == locations.end())
        locations.push_back(*own);
    return locations;
}

std::vector<fs::path> systemRegistryFiles(const fs::path& location)
{
    std::vector<fs::path> files = dropInsOf(location);
    std::error_code error;
    if (fs::exists(location / kRegistryFileName, error))
        files.push_back(location / kRegistryFileName);
    return files;
}

std::optional<std::string> readRegistryFile(const fs::path& file)
{
    // Non-blocking, so that opening a FIFO returns at once and fstat can
    // refuse it.
    const FileDescriptor fd(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return std::nullopt;  // nothing registered yet
        // An unreadable database must not be overwritten as empty.
        failRead(file, std::strerror(errno));
    }
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0)
        failRead(file, std::strerror(errno));
    if (!S_ISREG(status.st_mode))
        failRead(file, "not a regular file");
    std::string text;
    char buffer[8192];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            failRead(file, std::strerror(errno));
        if (n == 0)
            return text;
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

void requireSafeSystemFile(const fs::path& file)
{
    struct stat status {};
    for (const fs::path& path : {file, file.parent_path()}) {
        if (::stat(path.c_str(), &status) != 0)
            failRead(path, std::strerror(errno));
        if (othersMayWrite(status))
            runtime::raise(ErrorKind::InvalidArgument,
                           runtime::LocalizedDetail{runtime::DetailText::InsecureRegistryFile, {quotedText(path)}});
    }
}

RegistryEntries readRegistryEntries(const fs::path& file)
{
    const std::optional<std::string> text = readRegistryFile(file);
    return text ? parseRegistryText(*text, file.string()) : RegistryEntries{};
}

void replaceRegistryFile(const fs::path& file, const std::string& text)
{
    fs::path temporary;
    const FileDescriptor fd(createTemporaryBeside(file, temporary));
    try {
        writeAll(fd.get(), text, temporary);
        if (::rename(temporary.c_str(), file.c_str()) != 0)
            failWrite(file, errno);
    } catch (const runtime::RuntimeError&) {
        ::unlink(temporary.c_str());
        throw;
    }
}

std::optional<RegisteredClass> findClassIn(const RegistryEntries& entries, const Guid& clsid)
{
    return firstOf(entries.classes, [&](const RegisteredClass& cls) { return cls.clsid == clsid; });
}

std::optional<RegisteredClass> findProgIdIn(const RegistryEntries& entries, const std::string& progId)
{
    return firstOf(entries.classes, [&](const RegisteredClass& cls) { return namesEqual(cls.progId, progId); });
}

Registry::Registry(fs::path location) : m_location(std::move(location)), m_entries(readRegistryEntries(file())) {}

Registry Registry::open()
{
    return Registry(registryLocation());
}

fs::path Registry::file() const
{
    return m_location / kRegistryFileName;
}

template <class Change>
void Registry::update(Change&& change)
{
    const FolderLock lock(m_location);
    // Another writer may have changed the database since it was opened.
    RegistryEntries entries = readRegistryEntries(file());
    change(entries);
    replaceRegistryFile(file(), registryText(entries));
    m_entries = std::move(entries);
}

std::optional<RegisteredClass> Registry::findClass(const Guid& clsid) const
{
    return findClassIn(m_entries, clsid);
}

std::optional<RegisteredClass> Registry::findProgId(const std::string& progId) const
{
    return findProgIdIn(m_entries, progId);
}

std::optional<RegisteredTypeLibrary> Registry::findTypeLibrary(const Guid& libid) const
{
    return firstOf(m_entries.libraries, [&](const RegisteredTypeLibrary& lib) { return lib.libid == libid; });
}

std::optional<RegisteredInterface> Registry::findInterface(const Guid& iid) const
{
    return firstOf(m_entries.interfaces, [&](const RegisteredInterface& iface) { return iface.iid == iid; });
}

void Registry::registerServer(const TypeLibraryDescription& library, const fs::path& server)
{
    // A relative path would resolve against whatever folder a host runs in.
    if (!server.is_absolute())
        runtime::raise(ErrorKind::InvalidArgument,
                       "the server library " + quotedText(server) + " to register is not an absolute path");
    update([&](RegistryEntries& entries) { addServerEntries(entries, library, server); });
}

void Registry::unregisterServer(const TypeLibraryDescription& library)
{
    update([&](RegistryEntries& entries) { removeServerEntries(entries, library); });
}

} // namespace automation

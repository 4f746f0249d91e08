#include "automation/registry.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string_view>

#include "automation/server.h"
#include "automation/text_escape.h"

namespace automation {

namespace fs = std::filesystem;
using runtime::ErrorKind;

namespace {

constexpr const char* kDatabaseName = "registry.txt";
constexpr const char* kLockName = "registry.lock";
constexpr const char* kRegisterHint = "register it with \"velmora-regsvr <path to its server library>\"";

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// --- reading and writing the text form -------------------------------------

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

template <class Number>
std::optional<Number> numberIn(std::string_view text)
{
    Number value{};
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

template <class Number>
std::string numberText(Number value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 24 characters hold any 64-bit integer
    return std::string(digits, end);
}

class DatabaseReader {
public:
    explicit DatabaseReader(const fs::path& file) : m_file(file) {}

    [[noreturn]] void fail(const std::string& what) const
    {
        runtime::raise(ErrorKind::InvalidArgument,
                       "registry file " + quoted(m_file.string()) + " line " + std::to_string(m_line) + ": " + what);
    }

    Guid guid(std::string_view text) const
    {
        if (const auto g = Guid::parse(text))
            return *g;
        fail("not a GUID: " + std::string(text));
    }

    template <class Number>
    Number number(std::string_view text) const
    {
        if (const auto n = numberIn<Number>(text))
            return *n;
        fail("not a number: " + std::string(text));
    }

    bool flag(std::string_view text) const
    {
        if (text == "true")
            return true;
        if (text == "false")
            return false;
        fail("expected true or false: " + std::string(text));
    }

    std::string text(std::string_view escaped) const
    {
        if (auto t = unescapeText(escaped))
            return std::move(*t);
        fail("bad escape in " + std::string(escaped));
    }

    void readTypeLibraryKey(RegisteredTypeLibrary& lib, std::string_view key, std::string_view value) const
    {
        if (key == "name")
            lib.name = text(value);
        else if (key == "version") {
            const auto dot = value.find('.');
            if (dot == std::string_view::npos)
                fail("expected <major>.<minor>: " + std::string(value));
            lib.majorVersion = number<std::uint16_t>(value.substr(0, dot));
            lib.minorVersion = number<std::uint16_t>(value.substr(dot + 1));
        } else if (key == "lcid")
            lib.lcid = number<LCID>(value);
        else if (key == "server")
            lib.server = text(value);
    }

    void readClassKey(RegisteredClass& cls, std::string_view key, std::string_view value) const
    {
        if (key == "progid")
            cls.progId = text(value);
        else if (key == "name")
            cls.name = text(value);
        else if (key == "server")
            cls.server = text(value);
        else if (key == "control")
            cls.isControl = flag(value);
        else if (key == "miscstatus")
            cls.miscStatus = number<std::uint32_t>(value);
        else if (key == "toolbox")
            cls.toolboxBitmap = number<int>(value);
        else if (key == "typelib")
            cls.libid = guid(value);
    }

    void readInterfaceKey(RegisteredInterface& iface, std::string_view key, std::string_view value) const
    {
        if (key == "name")
            iface.name = text(value);
        else if (key == "typelib")
            iface.libid = guid(value);
    }

    template <class Entries>
    Entries read()
    {
        Entries entries;
        std::ifstream in(m_file, std::ios::binary);
        if (!in) {
            std::error_code error;
            if (fs::exists(m_file, error))  // an unreadable database must not be overwritten as empty
                runtime::raise(ErrorKind::InvalidArgument, "cannot read the registry " + quoted(m_file.string()));
            return entries;  // nothing registered yet
        }
        enum class Section { None, TypeLibrary, Class, Interface } section = Section::None;
        std::string line;
        while (std::getline(in, line)) {
            ++m_line;
            const std::string_view content = trimmed(line);
            if (content.empty() || content.front() == '#')
                continue;
            if (content.front() == '[') {
                if (content.back() != ']')
                    fail("expected [<kind> {GUID}]");
                const std::string_view header = content.substr(1, content.size() - 2);
                const auto blank = header.find(' ');
                if (blank == std::string_view::npos)
                    fail("expected [<kind> {GUID}]");
                const std::string_view kind = header.substr(0, blank);
                const Guid id = guid(trimmed(header.substr(blank + 1)));
                if (kind == "typelib") {
                    entries.libraries.push_back({});
                    entries.libraries.back().libid = id;
                    section = Section::TypeLibrary;
                } else if (kind == "class") {
                    entries.classes.push_back({});
                    entries.classes.back().clsid = id;
                    section = Section::Class;
                } else if (kind == "interface") {
                    entries.interfaces.push_back({});
                    entries.interfaces.back().iid = id;
                    section = Section::Interface;
                } else {
                    fail("unknown section kind " + std::string(kind));
                }
                continue;
            }
            const auto equals = content.find('=');
            if (equals == std::string_view::npos)
                fail("expected <key> = <value>");
            const std::string_view key = trimmed(content.substr(0, equals));
            const std::string_view value = trimmed(content.substr(equals + 1));
            switch (section) {
            case Section::None:
                fail("entry outside a section");
            case Section::TypeLibrary:
                readTypeLibraryKey(entries.libraries.back(), key, value);
                break;
            case Section::Class:
                readClassKey(entries.classes.back(), key, value);
                break;
            case Section::Interface:
                readInterfaceKey(entries.interfaces.back(), key, value);
                break;
            }
        }
        if (in.bad())
            fail("cannot be read");
        return entries;
    }

private:
    const fs::path& m_file;
    int m_line = 0;
};

template <class Entries>
std::string databaseText(const Entries& entries)
{
    std::ostringstream out;
    out << "# velmora class registry: written by velmora-regsvr, do not edit while it runs\n";
    for (const RegisteredTypeLibrary& lib : entries.libraries) {
        out << "\n[typelib " << lib.libid.toString() << "]\n"
            << "name = " << escapeText(lib.name) << '\n'
            << "version = " << lib.majorVersion << '.' << lib.minorVersion << '\n'
            << "lcid = " << numberText(lib.lcid) << '\n'
            << "server = " << escapeText(lib.server.string()) << '\n';
    }
    for (const RegisteredClass& cls : entries.classes) {
        out << "\n[class " << cls.clsid.toString() << "]\n"
            << "progid = " << escapeText(cls.progId) << '\n'
            << "name = " << escapeText(cls.name) << '\n'
            << "server = " << escapeText(cls.server.string()) << '\n'
            << "control = " << (cls.isControl ? "true" : "false") << '\n'
            << "miscstatus = " << numberText(cls.miscStatus) << '\n'
            << "toolbox = " << numberText(cls.toolboxBitmap) << '\n'
            << "typelib = " << cls.libid.toString() << '\n';
    }
    for (const RegisteredInterface& iface : entries.interfaces) {
        out << "\n[interface " << iface.iid.toString() << "]\n"
            << "name = " << escapeText(iface.name) << '\n'
            << "typelib = " << iface.libid.toString() << '\n';
    }
    return out.str();
}

[[noreturn]] void failWrite(const fs::path& file, int error)
{
    runtime::raise(ErrorKind::InvalidArgument,
                   "cannot write the registry " + quoted(file.string()) + ": " + std::strerror(error));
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

void writeWhole(const fs::path& file, const std::string& text)
{
    const fs::path temporary = file.string() + ".tmp." + std::to_string(::getpid());
    {
        const FileDescriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644));
        if (fd.get() < 0)
            failWrite(temporary, errno);
        std::size_t done = 0;
        while (done < text.size()) {
            const ssize_t n = ::write(fd.get(), text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                const int error = errno;
                ::unlink(temporary.c_str());
                failWrite(temporary, error);
            }
            done += static_cast<std::size_t>(n);
        }
        if (::fsync(fd.get()) != 0) {
            const int error = errno;
            ::unlink(temporary.c_str());
            failWrite(temporary, error);
        }
    }
    if (::rename(temporary.c_str(), file.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        failWrite(file, error);
    }
}

bool contains(const std::vector<Guid>& ids, const Guid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// --- loading server libraries ----------------------------------------------

template <class Fn>
Fn symbolOf(void* handle, const char* name)
{
    void* address = ::dlsym(handle, name);
    Fn fn = nullptr;
    static_assert(sizeof fn == sizeof address);
    std::memcpy(&fn, &address, sizeof fn);  // POSIX guarantees the conversion; memcpy states it portably
    return fn;
}

std::string lastLoadError()
{
    const char* text = ::dlerror();
    return text ? text : "unknown error";
}

struct LoadedServer {
    fs::path path;
    void* handle;
    DllGetClassObjectFn getClassObject;
    DllCanUnloadNowFn canUnloadNow;
};

// Loaded once per path and kept: objects and factories of a server call its
// code until their last release, which only DllCanUnloadNow can vouch for.
std::vector<LoadedServer>& loadedServers()
{
    static std::vector<LoadedServer> servers;
    return servers;
}

void requireFile(const fs::path& path, const std::string& what)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        runtime::raise(ErrorKind::FileNotFound, what);
}

void* openLibrary(const fs::path& path)
{
    ::dlerror();
    // An absolute path always names a file: dlopen never searches for it.
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        runtime::raise(ErrorKind::CannotCreateObject, "cannot load " + quoted(path.string()) + ": " + lastLoadError());
    return handle;
}

// A copy: the list may grow while a server's code runs.
LoadedServer loadServer(const RegisteredClass& cls)
{
    const fs::path path = fs::absolute(cls.server).lexically_normal();
    for (const LoadedServer& server : loadedServers())
        if (server.path == path)
            return server;
    requireFile(path, "the server library " + quoted(path.string()) + " of class " + quoted(cls.progId)
                          + " does not exist; build or install it and " + kRegisterHint);
    void* handle = openLibrary(path);
    const auto getClassObject = symbolOf<DllGetClassObjectFn>(handle, "DllGetClassObject");
    const auto canUnloadNow = symbolOf<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
    if (!getClassObject || !canUnloadNow) {
        ::dlclose(handle);  // none of its code can be in use yet
        runtime::raise(ErrorKind::CannotCreateObject,
                       quoted(path.string()) + " is not a server library: it does not export "
                           "DllGetClassObject and DllCanUnloadNow");
    }
    loadedServers().push_back({path, handle, getClassObject, canUnloadNow});
    return loadedServers().back();
}

ComPtr<IUnknown> createFromClass(const RegisteredClass& cls)
{
    const LoadedServer server = loadServer(cls);
    void* out = nullptr;
    const HRESULT hr = server.getClassObject(cls.clsid, IID_IClassFactory, &out);
    if (hr == CLASS_E_CLASSNOTAVAILABLE) {
        takeErrorInfo();
        runtime::raise(ErrorKind::CannotCreateObject, quoted(server.path.string()) + " does not serve class "
                                                          + quoted(cls.progId) + "; " + kRegisterHint + " again");
    }
    throwIfFailed(hr);
    const auto factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(out));
    void* object = nullptr;
    throwIfFailed(factory->CreateInstance(nullptr, IID_IUnknown, &object));
    return ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(object));
}

// Runs one server entry point of the library at path (registration).
void callEntryPoint(const fs::path& library, const char* entryPoint)
{
    const fs::path path = fs::absolute(library).lexically_normal();
    requireFile(path, quoted(path.string()) + " does not exist");
    void* handle = openLibrary(path);
    const auto fn = symbolOf<DllRegisterServerFn>(handle, entryPoint);
    if (!fn) {
        ::dlclose(handle);
        runtime::raise(ErrorKind::CannotCreateObject,
                       quoted(path.string()) + " is not a server library: it does not export " + entryPoint);
    }
    const HRESULT hr = fn();
    // Registering creates no object, so the library's code is no longer
    // needed (createObject holds its own reference when it uses it).
    ::dlclose(handle);
    throwIfFailed(hr);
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

Registry::Registry(fs::path location) : m_location(std::move(location)), m_entries(read(file())) {}

Registry Registry::open()
{
    return Registry(registryLocation());
}

fs::path Registry::file() const
{
    return m_location / kDatabaseName;
}

Registry::Entries Registry::read(const fs::path& file)
{
    return DatabaseReader(file).read<Entries>();
}

void Registry::write(const fs::path& file, const Entries& entries)
{
    writeWhole(file, databaseText(entries));
}

template <class Change>
void Registry::update(Change&& change)
{
    std::error_code error;
    fs::create_directories(m_location, error);
    if (error)
        failWrite(m_location, error.value());
    const fs::path lockFile = m_location / kLockName;
    const FileDescriptor lock(::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644));
    if (lock.get() < 0)
        failWrite(lockFile, errno);
    while (::flock(lock.get(), LOCK_EX) != 0)
        if (errno != EINTR)
            failWrite(lockFile, errno);
    // Another writer may have changed the database since it was opened.
    Entries entries = read(file());
    change(entries);
    write(file(), entries);
    m_entries = std::move(entries);
}

std::optional<RegisteredClass> Registry::findClass(const Guid& clsid) const
{
    for (const RegisteredClass& cls : m_entries.classes)
        if (cls.clsid == clsid)
            return cls;
    return std::nullopt;
}

std::optional<RegisteredClass> Registry::findProgId(const std::string& progId) const
{
    for (const RegisteredClass& cls : m_entries.classes)
        if (namesEqual(cls.progId, progId))
            return cls;
    return std::nullopt;
}

std::optional<RegisteredTypeLibrary> Registry::findTypeLibrary(const Guid& libid) const
{
    for (const RegisteredTypeLibrary& lib : m_entries.libraries)
        if (lib.libid == libid)
            return lib;
    return std::nullopt;
}

std::optional<RegisteredInterface> Registry::findInterface(const Guid& iid) const
{
    for (const RegisteredInterface& iface : m_entries.interfaces)
        if (iface.iid == iid)
            return iface;
    return std::nullopt;
}

std::vector<RegisteredClass> Registry::classes() const
{
    return m_entries.classes;
}

namespace {

// Drops every entry that belongs to library or that its new entries replace
// (a class or interface re-registered by another library moves to this one).
template <class Entries>
void removeEntriesOf(Entries& entries, const TypeLibraryDescription& library)
{
    std::vector<Guid> classIds;
    for (const ClassDescription* cls : library.classes)
        classIds.push_back(cls->clsid);
    std::vector<Guid> interfaceIds;
    for (const InterfaceDescription* iface : library.interfaces)
        interfaceIds.push_back(iface->iid);

    std::erase_if(entries.libraries, [&](const RegisteredTypeLibrary& lib) { return lib.libid == library.libid; });
    std::erase_if(entries.classes, [&](const RegisteredClass& cls) {
        if (cls.libid == library.libid || contains(classIds, cls.clsid))
            return true;
        return std::any_of(library.classes.begin(), library.classes.end(),
                           [&](const ClassDescription* own) { return namesEqual(own->progId, cls.progId); });
    });
    std::erase_if(entries.interfaces, [&](const RegisteredInterface& iface) {
        return iface.libid == library.libid || contains(interfaceIds, iface.iid);
    });
}

} // namespace

void Registry::registerServer(const TypeLibraryDescription& library, const fs::path& server)
{
    const fs::path path = fs::absolute(server).lexically_normal();
    update([&](Entries& entries) {
        removeEntriesOf(entries, library);
        entries.libraries.push_back({library.libid, std::string(library.name), library.majorVersion,
                                     library.minorVersion, library.lcid, path});
        for (const ClassDescription* cls : library.classes)
            entries.classes.push_back({cls->clsid, std::string(cls->progId), std::string(cls->name), path,
                                       cls->isControl, cls->miscStatus, cls->toolboxBitmap, library.libid});
        for (const InterfaceDescription* iface : library.interfaces)
            entries.interfaces.push_back({iface->iid, std::string(iface->name), library.libid});
    });
}

void Registry::unregisterServer(const TypeLibraryDescription& library)
{
    update([&](Entries& entries) { removeEntriesOf(entries, library); });
}

std::vector<fs::path> systemRegistryLocations()
{
    // A private registry (tests, or a user who chose one) stands alone.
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
            locations.push_back(fs::path(dir) / "velmora" / "registry");
        start = end + 1;
    }
    return locations;
}

namespace {

// The user's own registrations come first; an installed library is found in
// the system registries after them.
template <class Find>
auto findInRegistries(Find find)
{
    auto found = find(Registry::open());
    for (const fs::path& location : systemRegistryLocations()) {
        if (found)
            break;
        if (fs::exists(location / kDatabaseName))
            found = find(Registry(location));
    }
    return found;
}

} // namespace

ComPtr<IUnknown> createObject(const std::string& progId)
{
    const auto cls = findInRegistries([&](const Registry& registry) { return registry.findProgId(progId); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       "class " + quoted(progId) + " is not registered; " + kRegisterHint);
    return createFromClass(*cls);
}

ComPtr<IUnknown> createObject(const Guid& clsid)
{
    const auto cls = findInRegistries([&](const Registry& registry) { return registry.findClass(clsid); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       "class " + clsid.toString() + " is not registered; " + kRegisterHint);
    return createFromClass(*cls);
}

void freeUnusedLibraries()
{
    std::erase_if(loadedServers(), [](const LoadedServer& server) {
        if (server.canUnloadNow() != S_OK)
            return false;
        ::dlclose(server.handle);
        return true;
    });
}

void registerServerLibrary(const fs::path& library)
{
    callEntryPoint(library, "DllRegisterServer");
}

void unregisterServerLibrary(const fs::path& library)
{
    callEntryPoint(library, "DllUnregisterServer");
}

} // namespace automation

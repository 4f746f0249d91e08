#include "automation/registry.h"

#include <iostream>
#include <set>

#include "automation/text_escape.h"

namespace automation {

namespace fs = std::filesystem;
using runtime::ErrorKind;

namespace {

constexpr const char* kRegisterHint =
    "register it for this user with \"velmora-regsvr <path to its server library>\"; installed libraries "
    "are looked up in velmora/registry under each folder of XDG_DATA_DIRS and of the velmora installation";

std::string entryName(const RegisteredClass& cls)
{
    return "class " + quotedText(cls.progId) + " (entry [class " + cls.clsid.toString() + "] in " + quotedText(cls.origin)
           + ")";
}

// why names the file.
void warnOnce(const fs::path& file, const std::string& why)
{
    static std::set<fs::path> warned;
    if (warned.insert(file).second)
        std::cerr << "velmora: registry file skipped: " << why << '\n';
}

// Reads one system registry file; a bad one is skipped, not fatal.
std::optional<RegistryEntries> systemEntries(const fs::path& file)
{
    try {
        return readRegistryEntries(file);
    } catch (const runtime::RuntimeError& error) {
        warnOnce(file, error.detail());
        return std::nullopt;
    }
}

template <class Find>
std::optional<RegisteredClass> findInRegistries(Find find)
{
    if (auto found = find(readRegistryEntries(registryLocation() / kRegistryFileName)))
        return found;
    for (const fs::path& location : systemRegistryLocations())
        for (const fs::path& file : systemRegistryFiles(location))
            if (const auto entries = systemEntries(file))
                if (auto found = find(*entries))
                    return found;
    return std::nullopt;
}

ComPtr<IUnknown> createFromClass(const RegisteredClass& cls)
{
    const fs::path path = resolveServerPath(cls);
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        runtime::raise(ErrorKind::FileNotFound, "the server library " + quotedText(path.string()) + " of "
                                                    + entryName(cls) + " does not exist; build or install it and "
                                                    + kRegisterHint);
    const LoadedServer server = loadServer(path, entryName(cls));
    void* out = nullptr;
    const HRESULT hr = server.getClassObject(cls.clsid, IID_IClassFactory, &out);
    if (hr == CLASS_E_CLASSNOTAVAILABLE) {
        takeErrorInfo();
        runtime::raise(ErrorKind::CannotCreateObject, quotedText(server.path.string()) + " does not serve "
                                                          + entryName(cls) + "; " + kRegisterHint + " again");
    }
    throwIfFailed(hr);
    const auto factory = ComPtr<IClassFactory>::adopt(static_cast<IClassFactory*>(out));
    void* object = nullptr;
    throwIfFailed(factory->CreateInstance(nullptr, IID_IUnknown, &object));
    return ComPtr<IUnknown>::adopt(static_cast<IUnknown*>(object));
}

} // namespace

fs::path resolveServerPath(const RegisteredClass& cls)
{
    const std::string server = cls.server.string();
    if (server.empty())
        runtime::raise(ErrorKind::FileNotFound, entryName(cls) + " names no server library; " + kRegisterHint);
    if (server.starts_with(kOriginPrefix)) {
        const fs::path folder = fs::path(cls.origin).parent_path();
        if (folder.is_absolute())
            return (folder / server.substr(kOriginPrefix.size())).lexically_normal();
    } else if (cls.server.is_absolute()) {
        return cls.server.lexically_normal();
    }
    runtime::raise(ErrorKind::FileNotFound, "the server library " + quotedText(server) + " of " + entryName(cls)
                                                + " is a relative path; " + kRegisterHint);
}

ComPtr<IUnknown> createObject(const std::string& progId)
{
    const auto cls = findInRegistries([&](const RegistryEntries& entries) { return findProgIdIn(entries, progId); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       "class " + quotedText(progId) + " is not registered; " + kRegisterHint);
    return createFromClass(*cls);
}

ComPtr<IUnknown> createObject(const Guid& clsid)
{
    const auto cls = findInRegistries([&](const RegistryEntries& entries) { return findClassIn(entries, clsid); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       "class " + clsid.toString() + " is not registered; " + kRegisterHint);
    return createFromClass(*cls);
}

} // namespace automation

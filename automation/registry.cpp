#include "automation/registry.h"

#include <iostream>
#include <set>

#include "automation/text_escape.h"

namespace automation {

namespace fs = std::filesystem;
using runtime::ErrorKind;

namespace {

using runtime::DetailText;
using runtime::LocalizedDetail;

LocalizedDetail entryName(const RegisteredClass& cls)
{
    return {DetailText::ClassEntry, {quotedText(cls.progId), cls.clsid.toString(), quotedText(cls.origin)}};
}

// why names the file.
void warnOnce(const fs::path& file, const runtime::RuntimeError& why)
{
    static std::set<fs::path> warned;
    if (warned.insert(file).second) {
        const LocalizedDetail line{DetailText::RegistryFileSkipped, {why.detail(runtime::userLanguage())}};
        std::cerr << "velmora: " << line.render(runtime::userLanguage()) << '\n';
    }
}

// Reads one system registry file; a bad one is skipped, not fatal.
std::optional<RegistryEntries> systemEntries(const fs::path& file)
{
    try {
        requireSafeSystemFile(file);
        return readRegistryEntries(file);
    } catch (const runtime::RuntimeError& error) {
        warnOnce(file, error);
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
        runtime::raise(ErrorKind::FileNotFound,
                       LocalizedDetail{DetailText::ServerLibraryMissing, {quotedText(path.string()), entryName(cls)}});
    const LoadedServer server = loadServer(path, entryName(cls));
    void* out = nullptr;
    const HRESULT hr = server.getClassObject(cls.clsid, IID_IClassFactory, &out);
    if (hr == CLASS_E_CLASSNOTAVAILABLE) {
        takeErrorInfo();
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::ClassNotServed, {quotedText(server.path.string()), entryName(cls)}});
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
        runtime::raise(ErrorKind::FileNotFound, LocalizedDetail{DetailText::NoServerLibrary, {entryName(cls)}});
    if (server.starts_with(kOriginPrefix)) {
        const fs::path folder = fs::path(cls.origin).parent_path();
        if (folder.is_absolute())
            return (folder / server.substr(kOriginPrefix.size())).lexically_normal();
    } else if (cls.server.is_absolute()) {
        return cls.server.lexically_normal();
    }
    runtime::raise(ErrorKind::FileNotFound,
                   LocalizedDetail{DetailText::ServerPathRelative, {quotedText(server), entryName(cls)}});
}

ComPtr<IUnknown> createObject(const std::string& progId)
{
    const auto cls = findInRegistries([&](const RegistryEntries& entries) { return findProgIdIn(entries, progId); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::ClassNotRegistered, {quotedText(progId)}});
    return createFromClass(*cls);
}

ComPtr<IUnknown> createObject(const Guid& clsid)
{
    const auto cls = findInRegistries([&](const RegistryEntries& entries) { return findClassIn(entries, clsid); });
    if (!cls)
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::ClassNotRegistered, {clsid.toString()}});
    return createFromClass(*cls);
}

} // namespace automation

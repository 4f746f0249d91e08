#include "automation/server_loader.h"

#include <dlfcn.h>

#include <cstring>
#include <vector>

#include "automation/text_escape.h"

namespace automation {

namespace fs = std::filesystem;
using runtime::ErrorKind;

namespace {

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

std::vector<LoadedServer>& loadedServers()
{
    static std::vector<LoadedServer> servers;
    return servers;
}

using runtime::DetailText;
using runtime::LocalizedDetail;

template <class Detail>
void requireFile(const fs::path& path, Detail what)
{
    std::error_code error;
    if (!fs::is_regular_file(path, error))
        runtime::raise(ErrorKind::FileNotFound, std::move(what));
}

void* openLibrary(const fs::path& path)
{
    if (!path.is_absolute())  // dlopen would search the loader's path for it
        runtime::raise(ErrorKind::FileNotFound, LocalizedDetail{DetailText::NotAnAbsolutePath, {quotedText(path)}});
    ::dlerror();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::LibraryNotLoadable, {quotedText(path), lastLoadError()}});
    return handle;
}

// The tool's argument, which may be relative to the working folder.
fs::path absoluteLibraryPath(const fs::path& library)
{
    std::error_code error;
    fs::path path = fs::absolute(library, error);
    if (error || library.empty())
        runtime::raise(ErrorKind::FileNotFound, quotedText(library) + " does not exist");
    return path.lexically_normal();
}

// Runs one server entry point of the library (registration).
void callEntryPoint(const fs::path& library, const char* entryPoint)
{
    const fs::path path = absoluteLibraryPath(library);
    requireFile(path, quotedText(path) + std::string(" does not exist"));
    void* handle = openLibrary(path);
    const auto fn = symbolOf<DllRegisterServerFn>(handle, entryPoint);
    if (!fn) {
        ::dlclose(handle);
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::EntryPointsMissing, {quotedText(path), entryPoint}});
    }
    const HRESULT hr = fn();
    // Registering creates no object, so the library's code is no longer
    // needed (loadServer holds its own reference when it uses it).
    ::dlclose(handle);
    throwIfFailed(hr);
}

const DropInRequest*& dropInRequest() noexcept
{
    static const DropInRequest* request = nullptr;
    return request;
}

} // namespace

LoadedServer loadServer(const fs::path& path, const LocalizedDetail& forWhat)
{
    for (const LoadedServer& server : loadedServers())
        if (server.path == path)
            return server;
    requireFile(path, LocalizedDetail{DetailText::ServerLibraryMissing, {quotedText(path), forWhat}});
    void* handle = openLibrary(path);
    const auto getClassObject = symbolOf<DllGetClassObjectFn>(handle, "DllGetClassObject");
    const auto canUnloadNow = symbolOf<DllCanUnloadNowFn>(handle, "DllCanUnloadNow");
    if (!getClassObject || !canUnloadNow) {
        ::dlclose(handle);  // none of its code can be in use yet
        runtime::raise(ErrorKind::CannotCreateObject,
                       LocalizedDetail{DetailText::EntryPointsMissing,
                                       {quotedText(path), "DllGetClassObject and DllCanUnloadNow"}});
    }
    loadedServers().push_back({path, handle, getClassObject, canUnloadNow});
    return loadedServers().back();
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

void writeServerDropIn(const fs::path& library, const fs::path& dropIn, const fs::path& installedServer)
{
    const std::string server = installedServer.string();
    if (!installedServer.is_absolute() && !server.starts_with(kOriginPrefix))
        runtime::raise(ErrorKind::InvalidArgument, "the installed server path " + quotedText(installedServer)
                                                       + " is neither absolute nor starts with $ORIGIN/");
    const DropInRequest request{dropIn, installedServer};
    struct Restore {
        ~Restore() { dropInRequest() = nullptr; }
    } restore;
    dropInRequest() = &request;
    callEntryPoint(library, "DllRegisterServer");
}

const DropInRequest* activeDropInRequest() noexcept
{
    return dropInRequest();
}

} // namespace automation

#pragma once
/// @file
/// Loading server libraries by absolute path (never a search of the loader's
/// path, never a shell) and calling their entry points.

#include <filesystem>
#include <string>

#include "automation/registry_format.h"
#include "automation/server.h"

namespace automation {

/// A server library that loadServer has loaded.
struct LoadedServer {
    std::filesystem::path path;  ///<  The library file.
    void* handle;  ///<  What dlopen gave.
    DllGetClassObjectFn getClassObject;  ///<  Its DllGetClassObject.
    DllCanUnloadNowFn canUnloadNow;  ///<  Its DllCanUnloadNow.
};

/// The server library at the absolute path, loaded once and kept: objects and
/// factories of a server call its code until their last release, which only
/// DllCanUnloadNow can vouch for. forWhat says in messages who needs it (for
/// instance the class and its registry entry). A copy: the list of loaded
/// servers may grow while a server's code runs.
LoadedServer loadServer(const std::filesystem::path& path, const runtime::LocalizedDetail& forWhat);

/// Asks every server library loaded by loadServer whether it can be unloaded
/// (DllCanUnloadNow) and unloads those that answer S_OK. Nothing else ever
/// unloads a server: a library stays loaded while its objects or class
/// factories may still be called.
void freeUnusedLibraries();

///@{
/// Registering a server library by path, as the registration tool does:
/// loads it and calls its DllRegisterServer / DllUnregisterServer, which
/// record it in the user's registry.
void registerServerLibrary(const std::filesystem::path& library);
void unregisterServerLibrary(const std::filesystem::path& library);
///@}

/// For packaging: writes the entries that the library's DllRegisterServer
/// records into the drop-in file dropIn instead of the user's registry, with
/// installedServer (an absolute path, or one starting with "$ORIGIN/") as the
/// library's path, the one it will have once installed.
void writeServerDropIn(const std::filesystem::path& library, const std::filesystem::path& dropIn,
                       const std::filesystem::path& installedServer);

} // namespace automation

namespace automation {

/// The drop-in that writeServerDropIn asks for while it runs the library's
/// DllRegisterServer; null at every other time. For ServerModule.
struct DropInRequest {
    std::filesystem::path file;  ///<  The drop-in file to write.
    std::filesystem::path installedServer;  ///<  The library's path once installed.
};
/// The request in progress, or null.
const DropInRequest* activeDropInRequest() noexcept;

} // namespace automation

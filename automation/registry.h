#pragma once
/// @file
/// The class registry: maps ProgIDs to classes and classes to server
/// libraries, and creates objects from them.
///
/// Lookups read the user's registry first, then every system registry
/// (registry_file.h) in the order of $XDG_DATA_DIRS, each one's drop-ins in
/// name order before its registry.txt; the first entry found wins. A system
/// registry file that cannot be read or parsed (damaged, or not written for
/// this registry) is skipped with a warning on standard error naming it, once
/// per process, so that one bad package cannot hide the others.

#include <string>

#include "automation/registry_file.h"
#include "automation/registry_format.h"
#include "automation/server_loader.h"
#include "automation/unknown.h"

namespace automation {

///@{
/// Creates an object of a registered class and returns the asked interface.
/// Loads the server library once and keeps it loaded while any of its objects
/// lives; asks its DllGetClassObject for the class factory. Failures are
/// runtime errors that name the class, its registry entry or file and say how
/// to register it: class not registered, server path missing or relative,
/// server file missing or not loadable, no server entry points, factory
/// failure.
ComPtr<IUnknown> createObject(const std::string& progId);
ComPtr<IUnknown> createObject(const Guid& clsid);
///@}

/// The server file a class entry names: its path made absolute against the
/// folder of its registry file when it starts with "$ORIGIN/". Fails with a
/// file-not-found error naming the class and the entry when the path is
/// empty or relative (it would resolve against whatever the working folder
/// is).
std::filesystem::path resolveServerPath(const RegisteredClass& cls);

} // namespace automation

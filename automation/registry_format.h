#pragma once
/// @file
/// The text form of the class registry, with nothing of files or locks: the
/// user's registry.txt and the drop-in files of installed libraries are all
/// written and read through these functions.
///
/// A registry text is a sequence of sections, one per entry:
///
///   [typelib {E0B316A8-A4DD-4216-AF83-ED1774815A93}]
///   name = Tarvic
///   version = 1.0
///   lcid = 1033
///   server = /usr/lib/x86_64-linux-gnu/velmora/libgraphics.so.1
///
///   [class {1C97A5FD-D694-4564-83E6-30795193505A}]
///   progid = Tarvic.Graphics
///   name = Graphics
///   server = /usr/lib/x86_64-linux-gnu/velmora/libgraphics.so.1
///   control = true
///   miscstatus = 201105
///   toolbox = 30000
///   typelib = {E0B316A8-A4DD-4216-AF83-ED1774815A93}
///
///   [interface {2109190B-1268-43B2-806B-BD79FA7CBF75}]
///   name = _Graphics
///   typelib = {E0B316A8-A4DD-4216-AF83-ED1774815A93}
///
/// Each entry line is "key = value", the value with `\\`, `\n`, `\r` and `\t`
/// escaped; numbers are decimal. Lines end with LF or CR LF; a UTF-8
/// byte-order mark at the start is allowed (editors write one). Blank lines
/// and lines starting with '#' are ignored, and so are keys this version does
/// not know. A server path is absolute, or starts with "$ORIGIN/" for a path
/// relative to the folder of the file that holds it (the drop-in files of an
/// installed prefix, which may be staged or moved as a whole).

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "automation/type_description.h"

namespace automation {

/// One registered class.
struct RegisteredClass {
    Guid clsid;  ///<  The class identifier.
    std::string progId;  ///<  Its ProgID, such as "Tarvic.Graphics".
    std::string name;  ///< Its name in the type library.
    std::filesystem::path server;  ///< as written; resolveServerPath gives the file
    bool isControl = false;  ///<  Whether it is a control a form can place.
    std::uint32_t miscStatus = 0;  ///<  The control's status flags for design hosts.
    int toolboxBitmap = 0;  ///<  The resource number of its toolbox picture.
    Guid libid;  ///< The type library it belongs to.
    /// Where the entry was read (the file), for messages; not written.
    std::string origin;
};

/// One registered type library.
struct RegisteredTypeLibrary {
    Guid libid;  ///< The library identifier.
    std::string name;  ///< Its name.
    std::uint16_t majorVersion = 1;  ///< The version, major part.
    std::uint16_t minorVersion = 0;  ///< The version, minor part.
    LCID lcid = 0;  ///< Its locale (0: neutral).
    std::filesystem::path server;  ///< The server file that describes it.
};

/// One registered interface.
struct RegisteredInterface {
    Guid iid;  ///< The interface identifier.
    std::string name;  ///< Its name.
    Guid libid;  ///< The type library that describes it.
};

/// Everything one registry file holds.
struct RegistryEntries {
    std::vector<RegisteredTypeLibrary> libraries;  ///<  The type libraries.
    std::vector<RegisteredClass> classes;  ///<  The classes.
    std::vector<RegisteredInterface> interfaces;  ///<  The interfaces.
};

/// Parses a registry text. origin names the text in messages (its file) and
/// is recorded in every class entry. A malformed line fails with an
/// invalid-argument error naming origin and the line number.
RegistryEntries parseRegistryText(std::string_view text, const std::string& origin);

/// The text that parseRegistryText reads back as entries.
std::string registryText(const RegistryEntries& entries);

/// Adds the type library, classes and interfaces of library, served by the
/// file server, after removing everything they replace.
void addServerEntries(RegistryEntries& entries, const TypeLibraryDescription& library,
                      const std::filesystem::path& server);
/// Removes every entry that names library's LIBID, classes, ProgIDs or
/// interfaces.
void removeServerEntries(RegistryEntries& entries, const TypeLibraryDescription& library);

/// The prefix of a server path relative to the folder of its registry file.
inline constexpr std::string_view kOriginPrefix = "$ORIGIN/";

} // namespace automation

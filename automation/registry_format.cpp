#include "automation/registry_format.h"

#include <algorithm>
#include <sstream>

#include "automation/text_escape.h"

namespace automation {

namespace {

using runtime::ErrorKind;

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

template <class Number>
std::string numberText(Number value)
{
    char digits[24];
    const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, value);
    (void)ec;  // 24 characters hold any 64-bit integer
    return std::string(digits, end);
}

class TextReader {
public:
    explicit TextReader(const std::string& origin) : m_origin(origin) {}

    RegistryEntries read(std::string_view text)
    {
        if (text.starts_with(kByteOrderMark))
            text.remove_prefix(kByteOrderMark.size());
        while (!text.empty()) {
            const auto end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            ++m_line;
            if (!line.empty() && line.back() == '\r')
                line.remove_suffix(1);
            readLine(trimmed(line));
        }
        return std::move(m_entries);
    }

private:
    enum class Section { None, TypeLibrary, Class, Interface };

    [[noreturn]] void fail(const std::string& what) const
    {
        runtime::raise(ErrorKind::InvalidArgument,
                       "registry file " + quotedText(m_origin) + " line " + std::to_string(m_line) + ": " + what);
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

    void readLine(std::string_view content)
    {
        if (content.empty() || content.front() == '#')
            return;
        if (content.front() == '[') {
            readHeader(content);
            return;
        }
        const auto equals = content.find('=');
        if (equals == std::string_view::npos)
            fail("expected <key> = <value>");
        const std::string_view key = trimmed(content.substr(0, equals));
        const std::string_view value = trimmed(content.substr(equals + 1));
        switch (m_section) {
        case Section::None:
            fail("entry outside a section");
        case Section::TypeLibrary:
            readTypeLibraryKey(m_entries.libraries.back(), key, value);
            break;
        case Section::Class:
            readClassKey(m_entries.classes.back(), key, value);
            break;
        case Section::Interface:
            readInterfaceKey(m_entries.interfaces.back(), key, value);
            break;
        }
    }

    void readHeader(std::string_view content)
    {
        if (content.back() != ']')
            fail("expected [<kind> {GUID}]");
        const std::string_view header = content.substr(1, content.size() - 2);
        const auto blank = header.find(' ');
        if (blank == std::string_view::npos)
            fail("expected [<kind> {GUID}]");
        const std::string_view kind = header.substr(0, blank);
        const Guid id = guid(trimmed(header.substr(blank + 1)));
        if (kind == "typelib") {
            m_entries.libraries.push_back({});
            m_entries.libraries.back().libid = id;
            m_section = Section::TypeLibrary;
        } else if (kind == "class") {
            m_entries.classes.push_back({});
            m_entries.classes.back().clsid = id;
            m_entries.classes.back().origin = m_origin;
            m_section = Section::Class;
        } else if (kind == "interface") {
            m_entries.interfaces.push_back({});
            m_entries.interfaces.back().iid = id;
            m_section = Section::Interface;
        } else {
            fail("unknown section kind " + std::string(kind));
        }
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

    const std::string& m_origin;
    RegistryEntries m_entries;
    Section m_section = Section::None;
    int m_line = 0;
};

bool contains(const std::vector<Guid>& ids, const Guid& id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

RegistryEntries parseRegistryText(std::string_view text, const std::string& origin)
{
    return TextReader(origin).read(text);
}

std::string registryText(const RegistryEntries& entries)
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

// A class or interface re-registered by another library moves to this one,
// and so does a ProgID: one name never leads to two classes.
void removeServerEntries(RegistryEntries& entries, const TypeLibraryDescription& library)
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

void addServerEntries(RegistryEntries& entries, const TypeLibraryDescription& library,
                      const std::filesystem::path& server)
{
    removeServerEntries(entries, library);
    entries.libraries.push_back({library.libid, std::string(library.name), library.majorVersion,
                                 library.minorVersion, library.lcid, server});
    for (const ClassDescription* cls : library.classes)
        entries.classes.push_back({cls->clsid, std::string(cls->progId), std::string(cls->name), server,
                                   cls->isControl, cls->miscStatus, cls->toolboxBitmap, library.libid, {}});
    for (const InterfaceDescription* iface : library.interfaces)
        entries.interfaces.push_back({iface->iid, std::string(iface->name), library.libid});
}

} // namespace automation

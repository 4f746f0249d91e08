// Arbitrary registry texts, as a damaged or hand-edited registry.txt or
// drop-in file may hold them, read by the registry's own reader, from text
// and from a file.
//
// Promises: a text is either entries or an invalid-argument error that names
// the file and one of its lines; the file reader reads the same; the
// entries' text reads back as the same entries and is written the same
// again; every class read is found again by its ProgID and its CLSID.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>

#include "automation/registry_file.h"
#include "automation/registry_format.h"
#include "runtime/error.h"

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The file the text is also written to and read back from, in a folder of
// this process's own.
const std::filesystem::path& registryFile()
{
    static const std::filesystem::path file = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "velmora-fuzz-registry-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            std::abort();
        // Kept for the exit handler, which runs after the statics are gone.
        static const auto* folder = new std::filesystem::path(pattern);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*folder, ignored);
        });
        return *folder / "registry.txt";
    }();
    return file;
}

// The entries' text, or the error's message.
std::string outcomeOf(const std::function<automation::RegistryEntries()>& read)
{
    try {
        return automation::registryText(read());
    } catch (const runtime::RuntimeError& error) {
        return std::string("error: ") + error.what();
    }
}

std::size_t lineCount(std::string_view text)
{
    std::size_t lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n')
            ++lines;
    return lines;
}

// The number after "line " in a message, 0 when there is none.
std::size_t namedLine(const std::string& detail)
{
    const auto at = detail.find("line ");
    if (at == std::string::npos)
        return 0;
    return std::strtoull(detail.c_str() + at + 5, nullptr, 10);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string kOrigin = registryFile().string();
    {
        std::ofstream out(registryFile(), std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
    }
    const std::string fromText = outcomeOf([&] { return automation::parseRegistryText(text, kOrigin); });
    const std::string fromFile = outcomeOf([&] { return automation::readRegistryEntries(registryFile()); });
    if (fromText != fromFile)
        broken("the file reader reads what the text reader reads");
    automation::RegistryEntries entries;
    try {
        entries = automation::parseRegistryText(text, kOrigin);
    } catch (const runtime::RuntimeError& error) {
        const std::size_t line = namedLine(error.detail());
        if (error.kind() != runtime::ErrorKind::InvalidArgument || error.detail().find(kOrigin) == std::string::npos
            || line == 0 || line > lineCount(text))
            broken("a malformed text is an invalid-argument error naming its file and one of its lines");
        return 0;
    }
    const std::string written = automation::registryText(entries);
    automation::RegistryEntries back;
    try {
        back = automation::parseRegistryText(written, kOrigin);
    } catch (const runtime::RuntimeError& error) {
        std::fprintf(stderr, "%s\n", error.what());
        broken("the entries' text reads back");
    }
    if (automation::registryText(back) != written)
        broken("the entries' text reads back as the same entries");
    for (const automation::RegisteredClass& cls : entries.classes) {
        if (!automation::findClassIn(entries, cls.clsid))
            broken("a class is found by its CLSID");
        if (!cls.progId.empty() && !automation::findProgIdIn(entries, cls.progId))
            broken("a class is found by its ProgID");
    }
    return 0;
}

// Arbitrary bytes as a Touchstone file under one of a few names (the name
// tells a version 1 file's port count), read by the reader.
//
// Promises: the bytes are either a model or a file-format error that names
// the file and a line of it (or an out-of-memory error); a model's sizes
// agree with its ports and frequencies, which increase; what the writer
// accepts of a model reads back with the same frequencies, references and
// S-parameters to the last bit (RI).

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "rf/touchstone.h"

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void checkShape(const rf::Touchstone& t)
{
    const auto n = static_cast<std::size_t>(t.ports);
    const std::size_t count = t.frequencyCount();
    if (t.ports < 1 && count > 0)
        broken("data without ports");
    if (t.s.size() != count * n * n || t.impedances.size() != count * n)
        broken("sizes that disagree with the ports and frequencies");
    if (t.ports > 0 && t.references.size() != n)
        broken("one reference per port");
    for (std::size_t k = 0; k < count; ++k)
        if (!std::isfinite(t.frequenciesHz[k]) || t.frequenciesHz[k] < 0
            || (k > 0 && !(t.frequenciesHz[k] > t.frequenciesHz[k - 1])))
            broken("finite frequencies that increase");
    for (const rf::Complex& s : t.s)
        if (!std::isfinite(s.real()) || !std::isfinite(s.imag()))
            broken("finite S-parameters");
}

rf::Touchstone readBack(const rf::Touchstone& t, rf::TouchstoneVersion version)
{
    const std::string text = rf::writeTouchstone(t, {version, rf::NumberFormat::RI, "Hz", ""});
    const bool v1 = version == rf::TouchstoneVersion::V1_1;
    try {
        return rf::readTouchstone(text, v1 ? "back.s" + std::to_string(t.ports) + "p" : std::string("back.ts"));
    } catch (const runtime::RuntimeError& error) {
        std::fprintf(stderr, "%s\n--- written:\n%s\n", error.what(), text.c_str());
        broken("what the writer writes reads back");
    }
}

void roundTrip(const rf::Touchstone& t)
{
    for (const auto version : {rf::TouchstoneVersion::V2_0, rf::TouchstoneVersion::V1_1}) {
        try {
            (void)rf::writeTouchstone(t, {version, rf::NumberFormat::RI, "Hz", ""});
        } catch (const runtime::RuntimeError& error) {
            if (error.kind() != runtime::ErrorKind::InvalidArgument)
                broken("the writer refuses with an invalid argument");
            continue;
        }
        const rf::Touchstone back = readBack(t, version);
        if (back.ports != t.ports || back.frequenciesHz != t.frequenciesHz || back.s != t.s
            || back.references != t.references || back.noise.size() != t.noise.size())
            broken("a written file reads back bit for bit");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const char* const names[] = {"a.s1p", "a.s2p", "a.s3p", "a.s4p", "a.ts", "measured.txt"};
    if (size == 0)
        return 0;
    const std::string name = names[data[0] % 6];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        const rf::Touchstone t = rf::readTouchstone(bytes, name);
        checkShape(t);
        roundTrip(t);
    } catch (const rf::TouchstoneError& error) {
        std::size_t lines = 1;
        for (char c : bytes)
            lines += c == '\n';
        if (error.file() != name || error.line() < 0 || static_cast<std::size_t>(error.line()) > lines
            || error.kind() != runtime::ErrorKind::FileFormat)
            broken("a fault names the file and one of its lines");
    } catch (const runtime::RuntimeError& error) {
        if (error.kind() != runtime::ErrorKind::OutOfMemory)
            broken("only file-format and out-of-memory errors");
    }
    return 0;
}

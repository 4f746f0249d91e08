// Arbitrary bytes as a session file, read by the session reader.
//
// Promises: reading gives a session or a FileError (with the file's name
// and a Russian message, its line within the text), nothing else; a
// session read keeps the format's ranges, and written and read again it is
// the same session.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "calculator/file_error.h"
#include "calculator/session.h"

namespace {

[[noreturn]] void broken(const char* promise)
{
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

void checkSession(const calculator::Session& s)
{
    if (s.z0 < 1 || !std::isfinite(s.loadR) || s.loadR < 0 || !std::isfinite(s.loadX))
        broken("a wave impedance and a passive, finite load");
    if (!(s.line.frequencyMHz > 0) || !(s.line.velocityFactor > 0) || s.line.velocityFactor > 1 ||
        !(s.line.lengthM >= 0) || !(s.line.attenuationDbPer100m >= 0))
        broken("the line window's ranges");
    if (!(s.vswrThreshold > 1) || (s.markerFrequencyHz && !(*s.markerFrequencyHz > 0)))
        broken("a threshold above 1 and a positive marker frequency");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t lines = 1;
    for (const char c : text)
        lines += c == '\n';
    calculator::Session session;
    try {
        session = calculator::readSession(text, "fuzz.velmora");
    } catch (const calculator::FileError& error) {
        if (error.path() != "fuzz.velmora" || error.russianMessage().empty())
            broken("a file error names the file and says what is wrong");
        if (error.line() < 0 || static_cast<std::size_t>(error.line()) > lines)
            broken("the line at fault lies within the text");
        return 0;
    }
    checkSession(session);
    if (!(calculator::readSession(calculator::sessionText(session), "again") == session))
        broken("a session written and read again is the same");
    return 0;
}

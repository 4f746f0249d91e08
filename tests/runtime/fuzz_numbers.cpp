// Feeds arbitrary bytes to the number readers. A text that passes the
// numeric test must convert to a finite value under either separator, and
// the only error the formula reader may raise is the overflow error.

#include "runtime/error.h"
#include "runtime/number_text.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void checkParse(std::string_view text, char separator)
{
    runtime::setDecimalSeparator(separator);
    const auto value = runtime::parseNumber(text);
    if (value.has_value() != runtime::isNumeric(text))
        std::abort();
    if (value && !std::isfinite(*value))
        std::abort();
    if (value) {
        // What the user sees must read back as a number again.
        const auto shown = runtime::plainNumberText(*value);
        if (!runtime::parseNumber(shown))
            std::abort();
        (void)runtime::formatNumber(*value, "#,##0.00");
    }
}

void checkLeadingNumber(std::string_view word)
{
    try {
        const double v = runtime::leadingNumber(word);
        if (!std::isfinite(v) || v < 0.0)
            std::abort();
    } catch (const runtime::RuntimeError& e) {
        if (e.kind() != runtime::ErrorKind::Overflow)
            std::abort();
    }
}

// The first eight bytes as a double: its plain text must read back to a
// value with the same text (the 15-digit texts just below the largest double
// lie above the double range and are left out), and any pattern formats it.
void checkValue(std::string_view bytes)
{
    double v = 0.0;
    if (bytes.size() < sizeof v)
        return;
    std::memcpy(&v, bytes.data(), sizeof v);
    if (!std::isfinite(v))
        return;
    for (const char separator : {',', '.'}) {
        runtime::setDecimalSeparator(separator);
        const auto text = runtime::plainNumberText(v);
        const auto back = runtime::parseNumber(text);
        if (std::fabs(v) < 1.79769313486231e308 && (!back || runtime::plainNumberText(*back) != text))
            std::abort();
        (void)runtime::formulaNumberText(v);
        (void)runtime::formatNumber(v, bytes.substr(sizeof v, 64));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    checkParse(text, ',');
    checkParse(text, '.');
    checkLeadingNumber(text);
    // The bytes as a pattern too: formatting must never crash or hang.
    (void)runtime::formatNumber(1234.5678, text.substr(0, 64));
    checkValue(text);
    return 0;
}

#pragma once
// Every test names the decimal separator it runs under, so that none
// depends on what an earlier one left behind.

#include <string>

#include "runtime/number_text.h"

namespace calculator::test {

class ScopedSeparator {
public:
    explicit ScopedSeparator(char separator) : m_before(runtime::decimalSeparator())
    {
        runtime::setDecimalSeparator(separator);
    }
    ~ScopedSeparator() { runtime::setDecimalSeparator(m_before); }
    ScopedSeparator(const ScopedSeparator&) = delete;
    ScopedSeparator& operator=(const ScopedSeparator&) = delete;

private:
    char m_before;
};

// Expectations are written with the Russian comma; this gives the same text
// under another separator.
inline std::string withSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == ',')
            c = separator;
    return text;
}

} // namespace calculator::test

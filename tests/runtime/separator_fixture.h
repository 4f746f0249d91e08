#pragma once
// Every number-text test names the decimal separator it runs under, so that
// no test depends on what an earlier one left behind.

#include "runtime/number_text.h"

#include <gtest/gtest.h>

namespace runtime::test_support {

class SeparatorTest : public ::testing::Test {
protected:
    void TearDown() override { setDecimalSeparator('.'); }
    static void useComma() { setDecimalSeparator(','); }
    static void useFullStop() { setDecimalSeparator('.'); }
};

// "1,5" under ',' becomes "1.5" under '.': the same expectation serves both.
inline std::string withSeparator(std::string text, char separator)
{
    for (char& c : text)
        if (c == ',')
            c = separator;
    return text;
}

} // namespace runtime::test_support

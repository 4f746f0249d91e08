#pragma once
// The main window as the recalculation chains see it: field texts, the
// selected wave impedance, the message box and the plot refresh, with a log
// of every step in the order the chains take them.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "calculator/conversions.h"

namespace calculator::test {

// What a field holds when the test put nothing there: not a number, so a
// chain that reads a field it should not read shows a message.
inline const std::string kUntouched = "untouched";

std::string fieldName(Field field);

class FakeForma final : public FormaFields {
public:
    FakeForma();

    std::string text(Field field) const override;
    void setText(Field field, const std::string& text) override;
    std::int32_t selectedImpedance() const override;
    void showMessage(const std::string& prompt) override;
    void gr(double ku, double phi) override;

    std::map<Field, std::string> texts;
    std::int32_t impedance = 50;
    std::vector<std::string> messages;
    int grCalls = 0;
    // What the last refresh was handed.
    double grKu = -1;
    double grPhi = -1;
    // "read Text1", "readro", "gr", "Text5=0,333", "message".
    mutable std::vector<std::string> log;
};

} // namespace calculator::test

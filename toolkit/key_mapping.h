#pragma once
// From Qt key events to the toolkit's character codes, for the toolkit's
// own sources only.

#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

#include "toolkit/key_press.h"

class QKeyEvent;

namespace toolkit::keys {

// Who would take the printable text of a key press: a text field inserts it
// unless Ctrl (with or without Shift) makes the key a shortcut; a list
// searches its entries for it whatever the modifiers.
enum class TextTaker { Field, List };

// The characters a key press types, as Unicode code points; Backspace is 8
// and Enter 13. Alt and Meta do not stop a character that the control would
// take. Empty for keys that type nothing the key event covers (arrows, Tab,
// Delete, Ctrl shortcuts, Alt or Meta with a key that has no text): the
// control handles those itself.
std::vector<char32_t> typedCharacters(const QKeyEvent& event, TextTaker taker);

// The key code a character arrives with in the handler.
std::int16_t codeOf(char32_t character) noexcept;

// What the control should insert for the code the handler left; empty for
// codes that stand for no character.
QString textFor(std::int16_t code, char32_t typed);

// Runs the handler for one character through callHandler. A handler that
// fails cancels the character.
std::int16_t filtered(const KeyPressHandler& handler, char32_t typed);

} // namespace toolkit::keys

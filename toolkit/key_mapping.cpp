#include "toolkit/key_mapping.h"

#include <QKeyEvent>
#include <limits>

#include "toolkit/handler.h"

namespace toolkit::keys {

namespace {

// Qt's own fields refuse text only under Ctrl and Ctrl+Shift; Ctrl+Alt is
// AltGr on some keyboards and types.
bool isFieldShortcut(const QKeyEvent& event)
{
    const Qt::KeyboardModifiers m = event.modifiers();
    return m == Qt::ControlModifier || m == (Qt::ControlModifier | Qt::ShiftModifier);
}

} // namespace

std::vector<char32_t> typedCharacters(const QKeyEvent& event, TextTaker taker)
{
    constexpr auto commandModifiers = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if (taker == TextTaker::Field && isFieldShortcut(event))
        return {};
    // Backspace and Enter with a command modifier are the control's commands.
    const bool plain = !(event.modifiers() & commandModifiers);
    switch (event.key()) {
    case Qt::Key_Backspace:
        return plain ? std::vector<char32_t>{U'\b'} : std::vector<char32_t>{};
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return plain ? std::vector<char32_t>{U'\r'} : std::vector<char32_t>{};
    case Qt::Key_Delete:
        return {};
    default:
        break;
    }
    std::vector<char32_t> characters;
    for (const char32_t c : event.text().toUcs4()) {
        if (c < 0x20 || c == 0x7F)
            return {};
        characters.push_back(c);
    }
    return characters;
}

std::int16_t codeOf(char32_t character) noexcept
{
    constexpr char32_t highest = std::numeric_limits<std::int16_t>::max();
    return static_cast<std::int16_t>(character > highest ? highest : character);
}

QString textFor(std::int16_t code, char32_t typed)
{
    if (code == codeOf(typed))
        return QString::fromUcs4(&typed, 1);
    if (code < 0x20)
        return {};
    return QString(QChar(static_cast<char16_t>(code)));
}

std::int16_t filtered(const KeyPressHandler& handler, char32_t typed)
{
    std::int16_t code = codeOf(typed);
    if (!handler)
        return code;
    bool completed = false;
    callHandler([&] {
        handler(code);
        completed = true;
    });
    return completed ? code : std::int16_t{0};
}

} // namespace toolkit::keys

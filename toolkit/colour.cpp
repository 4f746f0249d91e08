#include "toolkit/colour.h"

#include <QApplication>
#include <QPalette>
#include <string>

#include "runtime/error.h"
#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

Colour fromPalette(QPalette::ColorRole role)
{
    const QColor c = QApplication::palette().color(QPalette::Active, role);
    return runtime::rgb(c.red(), c.green(), c.blue());
}

} // namespace

Colour resolveColour(Colour c)
{
    if (!isSystemColour(c))
        return c & 0xFFFFFF;
    switch (c) {
    case SystemDesktop:
        return DesktopColour;
    case SystemWindowBackground:
        return fromPalette(QPalette::Base);
    case SystemWindowText:
        return fromPalette(QPalette::Text);
    case SystemButtonFace:
        return fromPalette(QPalette::Button);
    case SystemButtonText:
        return fromPalette(QPalette::ButtonText);
    default:
        runtime::raise(runtime::ErrorKind::InvalidArgument,
                       "unknown system colour " + std::to_string(c & 0xFF));
    }
}

namespace qt {

QColor colour(Colour c)
{
    return plainColour(resolveColour(c));
}

} // namespace qt
} // namespace toolkit

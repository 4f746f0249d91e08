#include "calculator/program_icon.h"

#include <QIcon>
#include <QString>

namespace calculator {

// Every window and message box carries the same icon, so they share one: its
// renderings are opened, decoded and converted for the window manager once
// instead of once per window, which showed in the start-up time. It is kept
// for the life of the program.
QIcon programIcon()
{
    static const QIcon* const shared = [] {
        auto* icon = new QIcon;
        for (const int size : {16, 24, 32, 48, 64, 128, 256})
            icon->addFile(QStringLiteral(":/velmora/icons/%1x%1/velmora.png").arg(size));
        return icon;
    }();
    return *shared;
}

} // namespace calculator

#include "calculator/program_icon.h"

#include <QIcon>
#include <QString>

namespace calculator {

QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/velmora/icons/%1x%1/velmora.png").arg(size));
    return icon;
}

} // namespace calculator

#pragma once
// Conversions between the toolkit's values and Qt's: the one place each is
// written, for the toolkit's sources and the controls drawn with Qt (the
// chart library's pictures and About box).

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "toolkit/colour.h"
#include "toolkit/font.h"

namespace toolkit::qt {

inline QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string text(const QString& s) { return s.toStdString(); }

// A plain red-green-blue colour, as a picture's pixels hold it.
inline QColor plainColour(runtime::Colour c)
{
    return QColor(runtime::redOf(c), runtime::greenOf(c), runtime::blueOf(c));
}
// Resolves system colours first.
QColor colour(Colour c);
QFont font(const Font& f);

} // namespace toolkit::qt

#pragma once
// Conversions between the toolkit's values and Qt's, for the toolkit's own
// sources only.

#include <QColor>
#include <QFont>
#include <QString>
#include <string>

#include "toolkit/colour.h"
#include "toolkit/font.h"

namespace toolkit::qt {

inline QString text(const std::string& utf8) { return QString::fromStdString(utf8); }
inline std::string text(const QString& s) { return s.toStdString(); }

// Resolves system colours first.
QColor colour(Colour c);
QFont font(const Font& f);

} // namespace toolkit::qt

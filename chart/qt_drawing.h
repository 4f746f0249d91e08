#pragma once
// What both charts' Qt pictures share: the one font of their texts and the
// conversions of the drawing's values to Qt's.

#include <string_view>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QString>

#include "chart/surface.h"
#include "runtime/automation_types.h"

namespace chart {

// One fixed font for measuring and drawing; the pixel size is set so that
// text sizes do not depend on the screen's resolution, and both charts of
// one host read alike.
inline QFont InterfaceFont()
{
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

inline QColor ToQColor(runtime::Colour colour)
{
    return QColor(runtime::redOf(colour), runtime::greenOf(colour), runtime::blueOf(colour));
}

inline QString ToQString(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline QPointF ToQPointF(PointF point)
{
    return {point.x, point.y};
}

} // namespace chart

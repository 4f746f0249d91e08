#pragma once
// What both charts' Qt pictures share: the one font of their texts and the
// conversions of the drawing's values to Qt's.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include <QColor>
#include <QFont>
#include <QPointF>
#include <QStaticText>
#include <QString>
#include <QTransform>

#include "chart/common/drawing_units.h"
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

// Texts shaped once for drawing in one font: charts draw the same few texts
// on every redraw, and shaping them anew each time costs more than drawing
// them. Past its bound the cache starts afresh, so that a host that keeps
// changing its texts does not grow it without end.
class StaticTextCache {
public:
    StaticTextCache(const QFont& font, std::size_t bound) : m_font(font), m_bound(bound) {}

    const QStaticText& operator()(std::string_view text)
    {
        std::string key(text);
        if (auto found = m_texts.find(key); found != m_texts.end())
            return found->second;
        if (m_texts.size() >= m_bound)
            m_texts.clear();
        QStaticText prepared(ToQString(text));
        prepared.setTextFormat(Qt::PlainText);
        prepared.setPerformanceHint(QStaticText::AggressiveCaching);
        prepared.prepare(QTransform(), m_font);
        return m_texts.emplace(std::move(key), std::move(prepared)).first->second;
    }

private:
    QFont m_font;
    std::size_t m_bound;
    std::unordered_map<std::string, QStaticText> m_texts;
};

} // namespace chart

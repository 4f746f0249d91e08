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
#include "toolkit/qt_support.h"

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
    return toolkit::qt::plainColour(colour);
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
// them. The cache keeps the texts of two frames, the one being drawn and the
// one before: a text of the last frame moves over when it is drawn again,
// and one not drawn for a whole frame is dropped, so a host that keeps
// changing its texts does not grow it. A frame with more texts than the
// bound shapes the first ones and draws the rest plainly (find returns
// nullptr) instead of emptying the cache for each, which made every caption
// of a large chart miss.
class StaticTextCache {
public:
    StaticTextCache(const QFont& font, std::size_t bound) : m_font(font), m_bound(bound) {}

    // Starts a frame: what the last one drew stays at hand until the new one
    // draws it again.
    void startFrame()
    {
        m_previous.clear();
        m_previous.swap(m_current);
    }

    // The text shaped, or nullptr where this frame holds as many as it may.
    const QStaticText* find(std::string_view text)
    {
        m_key.assign(text);
        if (auto found = m_current.find(m_key); found != m_current.end())
            return &found->second;
        if (auto earlier = m_previous.find(m_key); earlier != m_previous.end())
            return &m_current.insert(m_previous.extract(earlier)).position->second;
        if (m_current.size() >= m_bound)
            return nullptr;
        QStaticText prepared(ToQString(text));
        prepared.setTextFormat(Qt::PlainText);
        prepared.setPerformanceHint(QStaticText::AggressiveCaching);
        prepared.prepare(QTransform(), m_font);
        return &m_current.emplace(m_key, std::move(prepared)).first->second;
    }

private:
    QFont m_font;
    std::size_t m_bound;
    std::string m_key;
    std::unordered_map<std::string, QStaticText> m_current;
    std::unordered_map<std::string, QStaticText> m_previous;
};

} // namespace chart

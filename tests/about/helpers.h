#pragma once
// Recorders for the links a label would open and the messages a handler
// would show, and pointer events sent straight to a widget.

#include <QColor>
#include <QCoreApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWidget>
#include <string>
#include <vector>

#include "toolkit/handler.h"
#include "toolkit/shell.h"

namespace about_test {

class LinkRecorder {
public:
    LinkRecorder()
        : m_previous(toolkit::setLinkOpener([this](const std::string& url) { opened.push_back(url); }))
    {
    }
    ~LinkRecorder() { toolkit::setLinkOpener(m_previous); }
    LinkRecorder(const LinkRecorder&) = delete;
    LinkRecorder& operator=(const LinkRecorder&) = delete;

    std::vector<std::string> opened;

private:
    toolkit::LinkOpener m_previous;
};

class MessageRecorder {
public:
    MessageRecorder()
        : m_previous(toolkit::setMessageBoxHandler(
              [this](const std::string& prompt, int, const std::string&) { shown.push_back(prompt); }))
    {
    }
    ~MessageRecorder() { toolkit::setMessageBoxHandler(m_previous); }
    MessageRecorder(const MessageRecorder&) = delete;
    MessageRecorder& operator=(const MessageRecorder&) = delete;

    std::vector<std::string> shown;

private:
    toolkit::MessageBoxHandler m_previous;
};

inline void MoveTo(QWidget& widget, QPointF at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &move);
}

inline void Click(QWidget& widget, QPointF at = QPointF(2, 2))
{
    const QPointF global = widget.mapToGlobal(at);
    QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&widget, &press);
    QCoreApplication::sendEvent(&widget, &release);
}

// 0x00BBGGRR as Qt's colour.
inline QColor Rgb(int colour)
{
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

inline int PixelsOf(const QImage& image, QColor colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

} // namespace about_test

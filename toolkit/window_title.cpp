#include "toolkit/window_title.h"

#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <QWidget>

#include <cstdint>
#include <cstdlib>

#include <xcb/xcb.h>

namespace toolkit {

namespace {

xcb_atom_t atomNamed(xcb_connection_t* connection, const char* name, std::uint16_t length)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, length, name), nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// The window manager's title and the older ICCCM one, both emptied.
void clearTitleProperties(xcb_connection_t* connection, xcb_window_t window)
{
    static const xcb_atom_t netWmName = atomNamed(connection, "_NET_WM_NAME", 12);
    static const xcb_atom_t utf8 = atomNamed(connection, "UTF8_STRING", 11);
    if (netWmName == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, netWmName, utf8, 8, 0, "");
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0, "");
    xcb_flush(connection);
}

xcb_connection_t* x11Connection()
{
    const auto* app = qGuiApp;
    if (!app)
        return nullptr;
    const auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// Qt writes the fallback title when it creates the native window and on
// every caption change; both come before the events seen here, and Show
// comes before the window is mapped, so the window manager never sees it.
class EmptyCaptionKeeper final : public QObject {
public:
    explicit EmptyCaptionKeeper(QWidget& window) : QObject(&window), m_window(window) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window) {
            switch (event->type()) {
            case QEvent::Show:
            case QEvent::WindowTitleChange:
            case QEvent::WinIdChange:
                clearIfEmpty();
                break;
            default:
                break;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void clearIfEmpty()
    {
        if (!m_window.windowTitle().isEmpty() || !m_window.isWindow() || !m_window.testAttribute(Qt::WA_WState_Created))
            return;
        if (xcb_connection_t* connection = x11Connection())
            clearTitleProperties(connection, static_cast<xcb_window_t>(m_window.winId()));
    }

    QWidget& m_window;
};

} // namespace

void keepEmptyCaptionEmpty(QWidget& window)
{
    window.installEventFilter(new EmptyCaptionKeeper(window));
}

} // namespace toolkit

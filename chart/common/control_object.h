#pragma once
// A control class: its dual default interface, the hosting contract and the
// event source, reached from one another through QueryInterface and counted
// once; and what hosting a control takes whatever it shows: the host's site,
// the event sinks and the native window, with the members of the hosting
// contract that only they concern.

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include <QApplication>
#include <QCoreApplication>
#include <QMetaObject>
#include <QPointer>
#include <QRect>
#include <QResizeEvent>
#include <QSize>
#include <QtGlobal>

#include "automation/dispatch.h"
#include "automation/events.h"
#include "automation/hosting.h"
#include "automation/hresult.h"
#include "chart/common/dual_object.h"
#include "runtime/error.h"

namespace chart {

// How a control names itself in its errors and in the developer log.
struct ControlTexts {
    const char* source;      // the ProgID, the source of its error information
    const char* closed;      // a member called after the host closed it
    const char* windowGone;  // a member that needs the window after it was destroyed
};

// Derived provides, beside what DualObject asks for,
// `static constexpr ControlTexts kTexts`. Window is the native window, a
// QWidget made with no parent.
template <class Derived, class Interface, class Window>
class ControlObject : public DualObject<Derived, Interface>,
                      public automation::IControl,
                      public automation::IEventSource {
    using Dual = DualObject<Derived, Interface>;

public:
    automation::HRESULT QueryInterface(const automation::Guid& iid, void** object) override
    {
        if (!object)
            return automation::E_POINTER;
        if (iid == automation::IID_IControl) {
            *object = static_cast<automation::IControl*>(this);
        } else if (iid == automation::IID_IEventSource) {
            *object = static_cast<automation::IEventSource*>(this);
        } else {
            return Dual::QueryInterface(iid, object);
        }
        Dual::AddRef();
        return automation::S_OK;
    }
    std::uint32_t AddRef() override { return Dual::AddRef(); }
    std::uint32_t Release() override { return Dual::Release(); }

    // automation::IControl, apart from persistence and bounds
    automation::HRESULT SetClientSite(automation::IControlSite* site) override
    {
        return Member([&] { m_Site = automation::ComPtr<automation::IControlSite>(site); });
    }
    automation::HRESULT GetWindow(void** nativeWindow) override
    {
        return Member([&] {
            if (!nativeWindow)
                runtime::raise(runtime::ErrorKind::InvalidArgument, "no place for the window handle");
            *nativeWindow = static_cast<QWidget*>(&RequireWidget());
        });
    }
    automation::HRESULT Close() override
    {
        return automation::callBoundary(Derived::kTexts.source, [&] {
            if (m_Closed)
                return;
            m_Closed = true;
            m_Site.reset();
            m_Sinks.clear();
            if (m_Widget) {
                m_Widget->hide();
                m_Widget->setParent(nullptr);
            }
            ReleaseContents();
        });
    }

    // automation::IEventSource
    automation::HRESULT Advise(automation::IDispatch* sink, std::uint32_t* cookie) override
    {
        return Member([&] {
            if (!sink || !cookie)
                runtime::raise(runtime::ErrorKind::InvalidArgument, "Advise needs a sink and a place for the cookie");
            *cookie = m_Sinks.advise(sink);
        });
    }
    automation::HRESULT Unadvise(std::uint32_t cookie) override
    {
        if (m_Sinks.unadvise(cookie))
            return automation::S_OK;
        return automation::E_INVALIDARG;
    }

    // An observation point for tests and hosts' diagnostics.
    Window* Widget() const noexcept { return m_Widget.data(); }

protected:
    // Parentless and hidden until the host embeds it (GetWindow).
    ControlObject() : m_Widget(NewWindow())
    {
        m_Widget->onPictureFault = [this](const runtime::RuntimeError& error) { OnPictureFault(error); };
    }
    // Derived has cut the window's callbacks to itself by now.
    ~ControlObject() { delete m_Widget.data(); }

    // Every member is a boundary: a run-time error becomes its HRESULT and
    // the thread's error information.
    template <class Body>
    automation::HRESULT Member(Body&& body)
    {
        return automation::callBoundary(Derived::kTexts.source, [&] {
            RequireOpen();
            body();
        });
    }

    bool IsClosed() const noexcept { return m_Closed; }

    void RequireOpen() const
    {
        if (m_Closed)
            runtime::raise(runtime::ErrorKind::AutomationError, Derived::kTexts.closed);
    }

    Window& RequireWidget() const
    {
        if (!m_Widget)
            runtime::raise(runtime::ErrorKind::AutomationError, Derived::kTexts.windowGone);
        return *m_Widget;
    }

    // The window that SetBounds places; a negative size is the host's error.
    Window& RequireBoundsWidget(std::int32_t width, std::int32_t height) const
    {
        if (width < 0 || height < 0)
            runtime::raise(runtime::ErrorKind::InvalidArgument, "a control cannot have a negative size");
        return RequireWidget();
    }

    // SetBounds of both controls: the window takes its new place, and a
    // resize that Qt keeps pending for a hidden window is sent now, since
    // the host expects the picture, layout and drawing at once. When the
    // picture of the new size finds no room, the call fails with that error
    // and the window goes back to the bounds its kept picture belongs to.
    void PlaceWindow(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height)
    {
        Window& widget = RequireBoundsWidget(width, height);
        const QRect previous = widget.geometry();
        const QSize before = previous.size();
        m_ResizeSeen = false;
        m_BoundsFault.reset();
        {
            const FlagScope setting(m_SettingBounds);
            widget.setGeometry(left, top, width, height);
            const bool pictureStale = widget.pictureSize() != widget.size();
            if (!m_ResizeSeen && !m_BoundsFault && (widget.size() != before || pictureStale || !m_SizedOnce))
                SendResize(widget, before);
        }
        if (m_BoundsFault) {
            const runtime::RuntimeError fault = *std::exchange(m_BoundsFault, std::nullopt);
            const FlagScope restoring(m_RestoringBounds);
            widget.setGeometry(previous);
            throw fault;
        }
    }

    // Derived's resize handler starts here, after the picture has taken the
    // new size. False while the window goes back to the bounds of its kept
    // picture, which it then shows as it was: nothing to lay out or draw.
    bool ResizeBegins() noexcept
    {
        if (m_RestoringBounds)
            return false;
        m_ResizeSeen = true;
        m_SizedOnce = true;
        return true;
    }

    void NotifyChanged(const char* propertyName)
    {
        if (m_Site)
            automation::throwIfFailed(m_Site->OnPropertyChanged(propertyName));
    }

    // Raises Click, of the given signature, with its arguments from a window
    // event, which no error may leave: a failure goes to the developer log.
    template <class Signature, class... Values>
    void FireClick(automation::DISPID event, const Values&... values) noexcept
    {
        // A sink may close and release the control while it runs. The
        // control then stays alive until the widget has finished handling
        // its mouse event: its last reference is given up from the event
        // loop.
        AddRef();
        try {
            m_Sinks.fire(event, automation::eventArguments<Signature>(values...));
        } catch (const std::exception& error) {
            qWarning("%s: raising Click failed: %s", Derived::kTexts.source, error.what());
        }
        if (Dual::RefCount() > 1 || QCoreApplication::instance() == nullptr)
            Release();
        else
            QMetaObject::invokeMethod(
                QCoreApplication::instance(), [this] { Release(); }, Qt::QueuedConnection);
    }

    // What Close gives up beyond the site, the sinks and the window's place
    // on the host.
    virtual void ReleaseContents() {}

private:
    // Sets a flag for the length of a scope, also when the scope ends in an
    // error.
    class FlagScope {
    public:
        explicit FlagScope(bool& flag) noexcept : m_flag(flag) { m_flag = true; }
        ~FlagScope() { m_flag = false; }
        FlagScope(const FlagScope&) = delete;
        FlagScope& operator=(const FlagScope&) = delete;

    private:
        bool& m_flag;
    };

    // Qt keeps the resize of a hidden widget pending until it is shown.
    static void SendResize(Window& widget, QSize before)
    {
        QResizeEvent event(widget.size(), before);
        QCoreApplication::sendEvent(&widget, &event);
    }

    // A picture of the new size found no room: SetBounds fails with it, a
    // host's own resize of the window logs it; either way the previous
    // picture and layout stay.
    void OnPictureFault(const runtime::RuntimeError& error) noexcept
    {
        if (m_SettingBounds) {
            try {
                m_BoundsFault = error;
                return;
            } catch (const std::exception&) {
                // No room even for the error: the log below still tells.
            }
        }
        qWarning("%s: the previous picture and layout stay after a resize: %s", Derived::kTexts.source,
                 error.what());
    }

    // Qt ends the process when a widget is made without a widget
    // application, so a host without one gets an error instead.
    static Window* NewWindow()
    {
        if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
            runtime::raise(runtime::ErrorKind::CannotCreateObject,
                           std::string(Derived::kTexts.source) +
                               " needs a widget application (QApplication) in the host process");
        return new Window();
    }

    automation::ComPtr<automation::IControlSite> m_Site;
    automation::EventSinks m_Sinks;
    QPointer<Window> m_Widget;
    bool m_Closed = false;
    // The bounds sequence's state: whether a resize reached the control
    // during SetBounds, whether one ever did, and the picture's fault.
    bool m_ResizeSeen = false;
    bool m_SizedOnce = false;
    bool m_SettingBounds = false;
    bool m_RestoringBounds = false;
    std::optional<runtime::RuntimeError> m_BoundsFault;
};

} // namespace chart

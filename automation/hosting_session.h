#pragma once
/// @file
/// One control hosted from start to end, following the hosting contract
/// (hosting.h): the one implementation of the hosting sequence, which every
/// host builds on (the toolkit's forms, the Qt host helper).
///
///   HostingSession session(automation::createObject(progId), progId, ambient, savedSettingsText);
///   session.onEvent([](DISPID event, std::vector<Variant>& args) { ...; return S_OK; });
///   embed(static_cast<QWidget*>(session.window()));
///   throwIfFailed(session.setBounds(0, 0, width, height));
///
/// Constructing the session sites the control, runs Load (from the saved
/// settings) or InitNew, fetches its window and attaches an event sink when
/// the control raises events; embedding the window and sizing it stay with
/// the host, which knows its window system. Closing (or destroying) the
/// session unadvises, closes and releases the control. It is Qt-free.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "automation/events.h"
#include "automation/hosting.h"
#include "automation/unknown.h"
#include "automation/variant.h"

namespace automation {

/// What a host tells its control about the place the control stands in,
/// asked whenever the control wants it.
class AmbientProperties {
public:
    /// The control's name on the form ("Graphics1").
    virtual std::string displayName() const = 0;
    /// The font the control draws its texts in when it has none of its own.
    virtual FontDescription font() const = 0;

protected:
    ~AmbientProperties() = default;
};

/// Ambient properties that stay as the host gave them.
class FixedAmbientProperties final : public AmbientProperties {
public:
    /// The name and font the control is told, for the session's whole life.
    FixedAmbientProperties(std::string displayName, FontDescription font)
        : m_displayName(std::move(displayName))
        , m_font(std::move(font))
    {
    }
    /// The name given.
    std::string displayName() const override { return m_displayName; }
    /// The font given.
    FontDescription font() const override { return m_font; }

private:
    std::string m_displayName;
    FontDescription m_font;
};

/// Receives one event of the control: its DISPID and its arguments. It is
/// the host's event boundary: the host reports its own handler's errors; what
/// it returns goes back to the control that raised the event.
using HostedEventCallback = std::function<HRESULT(DISPID event, std::vector<Variant>& args)>;

/// The whole hosting sequence of one control: site, initialisation (InitNew
/// or Load), window, event sink; and on close (or on any failed step)
/// unadvise, Close and release. The toolkit's hosted controls and
/// qthost::ControlWidget are made of one.
class HostingSession {
public:
    /// Hosts object; what names it in error texts (its ProgID or its name on
    /// the form). The ambient properties must outlive the session. Throws
    /// runtime::RuntimeError when object is no control, when the saved
    /// settings are damaged (before the control is touched) or when a step
    /// fails; then nothing is left attached to the control.
    HostingSession(ComPtr<IUnknown> object, const std::string& what, const AmbientProperties& ambient,
                   const std::string& savedSettingsText);
    ~HostingSession();
    HostingSession(const HostingSession&) = delete;
    HostingSession& operator=(const HostingSession&) = delete;

    /// Empty after close.
    const ComPtr<IUnknown>& object() const noexcept { return m_object; }
    /// The control's default interface, for calls by DISPID; empty after close.
    const ComPtr<IDispatch>& dispatch() const noexcept { return m_dispatch; }
    /// The control's native window (a QWidget* under the toolkit), owned by
    /// the control; null after close.
    void* window() const noexcept { return m_window; }

    /// Moves and sizes the control in pixels; what the control answers,
    /// E_UNEXPECTED after close.
    HRESULT setBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) const noexcept;
    /// The control's settings in the property-bag text form.
    std::string saveSettings() const;

    /// Until a callback is set, events are not handled; an empty one
    /// silences the control like silence().
    void onEvent(HostedEventCallback callback);
    /// After this no event reaches the host (it is going away).
    void silence() noexcept;
    /// Unadvises, closes and releases; safe to call twice.
    void close() noexcept;

private:
    class Site;
    class Sink;

    void start(const std::string& what, const AmbientProperties& ambient, const std::string& savedSettingsText);

    ComPtr<IUnknown> m_object;
    ComPtr<IControl> m_control;
    ComPtr<IDispatch> m_dispatch;
    ComPtr<Site> m_site;
    ComPtr<Sink> m_sink;
    ComPtr<IEventSource> m_source;  ///< set while the sink is attached
    std::uint32_t m_cookie = 0;
    void* m_window = nullptr;
};

} // namespace automation

#pragma once
// An automation control placed on a form: created from its registered
// class, given a site on the form, loaded from its saved settings (or
// initialised for the first time), embedded in the client area and moved in
// twips. The form is the control's event sink. Unloading the form closes and
// releases the control.

#include <functional>
#include <string>
#include <vector>

#include "automation/hosting_session.h"
#include "automation/unknown.h"
#include "automation/variant.h"

class QWidget;

namespace toolkit {

class Form;

// Receives the control's events: the event's DISPID and its arguments.
using ControlEventHandler = std::function<void(automation::DISPID event, std::vector<automation::Variant>& args)>;

class HostedControl {
public:
    // Use Form::addControl. The first form creates the control from its
    // registered class; the second hosts one its caller created (a library
    // placing a control of its own on one of its forms).
    HostedControl(std::string name, const std::string& progId, const automation::FontDescription& ambientFont,
                  QWidget* clientArea, const std::string& savedSettingsText);
    HostedControl(std::string name, automation::ComPtr<automation::IUnknown> object,
                  const automation::FontDescription& ambientFont, QWidget* clientArea,
                  const std::string& savedSettingsText);
    ~HostedControl();
    HostedControl(const HostedControl&) = delete;
    HostedControl& operator=(const HostedControl&) = delete;

    const std::string& Name() const noexcept { return m_name; }

    // The control's default interface, for calls by DISPID.
    const automation::ComPtr<automation::IDispatch>& object() const noexcept { return m_session.dispatch(); }

    int Left() const noexcept { return m_left; }
    int Top() const noexcept { return m_top; }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void Move(int left, int top, int width, int height);

    // The control's settings in the property bag text form.
    std::string savedSettings() const;

    // Events run through callHandler. Until a handler is set, events are
    // not handled.
    void onEvent(ControlEventHandler handler);
    // After this no event reaches the handler (the form is unloading).
    void silence() noexcept;

    QWidget* widget() const noexcept { return static_cast<QWidget*>(m_session.window()); }

    // Its place in the form's focus order, as a designed control's (-1, the
    // default: after those with one). It counts only for a control whose
    // window takes the focus.
    int TabIndex() const noexcept { return m_tabIndex; }
    void setTabIndex(int index) noexcept { m_tabIndex = index; }

    // What a screen reader says for the control: what it is, and what it
    // shows now (the host knows; the control only draws).
    void setAccessibleName(const std::string& name);
    void setAccessibleDescription(const std::string& description);

private:
    void embed(QWidget* clientArea);

    std::string m_name;
    automation::FixedAmbientProperties m_ambient;
    automation::HostingSession m_session;
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tabIndex = -1;
};

} // namespace toolkit

#pragma once
/// @file
/// The contract between a host form and a control placed on it: the host
/// gives the control a site, runs its persistence calls and embeds its
/// native window; the control tells the host when a persisted property
/// changed.

#include <cstdint>
#include <string>

#include "automation/property_bag.h"
#include "automation/unknown.h"

namespace automation {

/// A font as hosts describe it (size in points).
struct FontDescription {
    std::string name = "MS Sans Serif";  ///<  The family.
    double size = 8.25;  ///<  In points.
    bool bold = false;  ///<  Bold weight.
    bool italic = false;  ///<  Italic.
    bool underline = false;  ///<  Underlined.
    int charset = 0;  ///<  The character set number; 0 is the default.
};

/// The host's side of a placed control.
extern const Guid IID_IControlSite;
/// The control's side of being placed.
extern const Guid IID_IControl;

/// Implemented by the host, one per placed control.
class IControlSite : public IUnknown {
public:
    /// The control's name on the form ("Graphics1").
    virtual HRESULT GetAmbientDisplayName(std::string* name) = 0;
    /// The form's font.
    virtual HRESULT GetAmbientFont(FontDescription* font) = 0;
    /// A persisted property changed, so a design host saves again.
    virtual HRESULT OnPropertyChanged(const std::string& propertyName) = 0;

protected:
    ~IControlSite() = default;
};

/// Implemented by a control, reached with QueryInterface(IID_IControl).
class IControl : public IUnknown {
public:
    /// Called first; the control keeps a reference until Close.
    virtual HRESULT SetClientSite(IControlSite* site) = 0;
    /// Exactly one of InitNew and Load runs for an instance, before it is
    /// shown. Neither lays out nor draws.
    virtual HRESULT InitNew() = 0;
    /// Takes the saved settings; a bag the control cannot read fails and
    /// leaves it as InitNew would (see the control's persistence).
    virtual HRESULT Load(const PropertyBag& bag) = 0;
    /// Writes the settings a later Load takes back.
    virtual HRESULT Save(PropertyBag& bag) = 0;
    /// The control's native window, an opaque handle that the toolkit
    /// interprets (a QWidget* owned by the control). The host reparents it
    /// into the form and must call Close before it destroys the form.
    virtual HRESULT GetWindow(void** nativeWindow) = 0;
    /// Moves and sizes the control within the host's client area, in
    /// pixels. A change of size makes the control lay out and draw.
    virtual HRESULT SetBounds(std::int32_t left, std::int32_t top, std::int32_t width, std::int32_t height) = 0;
    /// The host is done with the control: it releases the site, leaves the
    /// host's window and breaks its internal reference cycles. Objects that
    /// clients still hold fail cleanly afterwards.
    virtual HRESULT Close() = 0;

protected:
    ~IControl() = default;
};

} // namespace automation

#pragma once
// WebLabel: the library's hyperlink label. Underlined text on a white,
// persistent surface that turns to the hover colour while the pointer is
// over it and, when clicked, opens its link (a web page, or a new mail
// message). Used only by the About box; it is not published to hosts.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QWidget>

#include "automation/hosting.h"
#include "automation/property_bag.h"
#include "runtime/automation_types.h"

namespace toolkit {
class Label;
}

namespace chart {

// What the host tells the label about itself and its form.
struct WebLabelAmbient {
    // The label's name on the form: the caption of a freshly placed label.
    std::string displayName = "WebLabel1";
    // The form's font: the default of the saved "Font".
    automation::FontDescription font;
    // A persisted property changed (so that a design host saves again).
    std::function<void(const std::string& propertyName)> propertyChanged;
};

// How the property bag keeps a font: "family,size,bold,italic,underline,charset"
// with the size in points as the shortest text that reads back exactly and
// the flags as 0 or 1. The family is everything before the last five commas,
// so a family name with a comma survives. A malformed text is a type mismatch.
std::string fontText(const automation::FontDescription& font);
automation::FontDescription fontFromText(const std::string& text);

// How the property bag keeps a pointer picture: its image as PNG in base64;
// the empty text is no picture. A text that is no picture is an
// invalid-argument error.
std::string pictureText(const QPixmap& picture);
QPixmap pictureFromText(const std::string& text);

class WebLabel final : public QWidget {
public:
    static constexpr runtime::Colour kDefaultLinkColor = 0xFF0000;  // blue
    static constexpr runtime::Colour kDefaultHoverColor = 0xFF00;   // green
    static constexpr std::int32_t kMailAddress = 1;                 // LabelType of a mail address

    explicit WebLabel(QWidget* parent, WebLabelAmbient ambient = {});
    ~WebLabel() override;
    WebLabel(const WebLabel&) = delete;
    WebLabel& operator=(const WebLabel&) = delete;

    // Properties. Every setter notifies the host under the property's name.
    std::string Caption() const;
    void setCaption(const std::string& caption);
    automation::FontDescription Font() const;
    void setFont(const automation::FontDescription& font);
    runtime::Colour LinkColor() const noexcept { return m_LinkColor; }
    // Shows at once, also while the pointer is over the label.
    void setLinkColor(runtime::Colour colour);
    runtime::Colour HoverColor() const noexcept { return m_HoverColor; }
    // Shows from the next hover on.
    void setHoverColor(runtime::Colour colour);
    std::string URL() const { return m_URL; }
    void setURL(const std::string& url);
    // The pointer shape over the label; a null picture is the usual arrow.
    QPixmap MouseIcon() const { return m_MouseIcon; }
    void setMouseIcon(const QPixmap& picture);
    std::int32_t LabelType() const noexcept { return m_LabelType; }
    void setLabelType(std::int32_t labelType);

    // The host's persistence events; exactly one of the first two runs.
    // Neither Load nor Save sizes or draws.
    void InitProperties();
    void ReadProperties(const automation::PropertyBag& bag);
    void WriteProperties(automation::PropertyBag& bag) const;

    // Observation points for tests.
    bool Hovering() const noexcept { return m_Hovering; }
    runtime::Colour TextColour() const noexcept { return m_ForeColor; }
    // What the label shows: the surface cut to the label's size.
    QImage Picture() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void FitToCaption();
    void DrawCaption();
    void ClearSurface();
    // The surface grows (keeping what is printed) so that nothing printed
    // at (0, 0) is cut off before the label has been fitted to it.
    void GrowSurfaceTo(QSize size);
    void PointerMoved(QPointF at);
    void EnterHovering();
    void LeaveHovering();
    void OpenLink() const;
    // The edges count as inside.
    bool IsOutside(QPointF at) const;
    void Notify(const char* propertyName) const;

    WebLabelAmbient m_Ambient;
    std::unique_ptr<toolkit::Label> m_Label1;

    // The drawing surface: what is printed stays until it is cleared.
    QImage m_Surface;
    automation::FontDescription m_SurfaceFont;
    runtime::Colour m_ForeColor = 0;
    QPixmap m_MouseIcon;

    runtime::Colour m_LinkColor = 0;
    runtime::Colour m_HoverColor = 0;
    std::string m_URL;
    std::int32_t m_LabelType = 0;
    bool m_Hovering = false;
    bool m_Pressed = false;
};

} // namespace chart

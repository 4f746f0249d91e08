#include "toolkit/control.h"

#include <utility>

#include "runtime/error.h"
#include "toolkit/qt_support.h"
#include "toolkit/units.h"

namespace toolkit {

Control::Control(std::string name, QWidget* widget)
    : m_name(std::move(name))
    , m_widget(widget)
{
}

Control::~Control()
{
    delete m_widget.data();
}

QWidget& Control::liveWidget() const
{
    if (!m_widget)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "control " + m_name + " no longer exists");
    return *m_widget;
}

int Control::Left() const { return pixelsToTwipsX(liveWidget().x()); }
int Control::Top() const { return pixelsToTwipsY(liveWidget().y()); }
int Control::Width() const { return pixelsToTwipsX(liveWidget().width()); }
int Control::Height() const { return pixelsToTwipsY(liveWidget().height()); }

void Control::Move(int left, int top, int width, int height)
{
    if (width < 0 || height < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative size for " + m_name);
    liveWidget().setGeometry(twipsToPixelsX(left), twipsToPixelsY(top), twipsToPixelsX(width),
                             twipsToPixelsY(height));
}

bool Control::Visible() const { return !liveWidget().isHidden(); }
void Control::setVisible(bool visible) { liveWidget().setVisible(visible); }
bool Control::Enabled() const { return liveWidget().isEnabled(); }
void Control::setEnabled(bool enabled) { liveWidget().setEnabled(enabled); }

void Control::setAccessibleName(const std::string& name) { liveWidget().setAccessibleName(qt::text(name)); }
void Control::setAccessibleDescription(const std::string& description)
{
    liveWidget().setAccessibleDescription(qt::text(description));
}

std::string Control::ToolTipText() const { return qt::text(liveWidget().toolTip()); }
void Control::setToolTipText(const std::string& text) { liveWidget().setToolTip(qt::text(text)); }

void Control::inheritFont(const toolkit::Font& font)
{
    if (m_ownFont)
        return;
    m_font = font;
    fontChanged();
}

void Control::setFont(const toolkit::Font& font)
{
    liveWidget().setFont(qt::font(font));
    m_font = font;
    m_ownFont = true;
    fontChanged();
}

} // namespace toolkit

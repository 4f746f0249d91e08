#include "toolkit/menu_item.h"

#include <QAction>

#include "runtime/error.h"
#include "toolkit/handler.h"
#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

QAction& live(const QPointer<QAction>& action, const std::string& name)
{
    if (!action)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "menu item " + name + " no longer exists");
    return *action;
}

} // namespace

MenuItem::MenuItem(std::string name, QAction* action)
    : m_name(std::move(name))
    , m_action(action)
{
}

std::string MenuItem::Caption() const { return qt::text(live(m_action, m_name).text()); }
void MenuItem::setCaption(const std::string& caption) { live(m_action, m_name).setText(qt::text(caption)); }
bool MenuItem::Enabled() const { return live(m_action, m_name).isEnabled(); }
void MenuItem::setEnabled(bool enabled) { live(m_action, m_name).setEnabled(enabled); }

void MenuItem::onClick(std::function<void()> handler)
{
    QAction& action = live(m_action, m_name);
    QObject::disconnect(m_click);
    m_click = QObject::connect(&action, &QAction::triggered, &action, [handler = std::move(handler)] { callHandler(handler); });
}

} // namespace toolkit

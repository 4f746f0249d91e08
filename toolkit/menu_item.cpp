#include "toolkit/menu_item.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>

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

std::string MenuItem::Shortcut() const
{
    return qt::text(live(m_action, m_name).shortcut().toString(QKeySequence::PortableText));
}

void MenuItem::setShortcut(const std::string& keys)
{
    const QKeySequence sequence = QKeySequence::fromString(qt::text(keys), QKeySequence::PortableText);
    bool readable = keys.empty() || !sequence.isEmpty();
    // Qt reads a key name it does not know as Key_unknown, not as nothing.
    for (uint i = 0; i < static_cast<uint>(sequence.count()); ++i)
        readable = readable && sequence[i].key() != Qt::Key_unknown;
    if (!readable)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "no such keys for menu item " + m_name + ": " + keys);
    QAction& action = live(m_action, m_name);
    action.setShortcut(sequence);
    // The program's windows are one application: a menu entry's keys work
    // in whichever of its windows is active (Ctrl+D from the line window
    // too), not only in the window whose menu holds the entry. A modal
    // window still blocks them.
    action.setShortcutContext(Qt::ApplicationShortcut);
}

MenuItem& MenuItem::addItem(const std::string& name, const std::string& caption)
{
    QAction& action = live(m_action, m_name);
    QMenu* menu = action.menu<QMenu*>();
    if (!menu) {
        // The menu belongs to the widget that holds this item (the menu bar),
        // so it goes when the form goes.
        menu = new QMenu(qobject_cast<QWidget*>(action.parent()));
        menu->setTitle(action.text());
        action.setMenu(menu);
    }
    QAction* entry = menu->addAction(qt::text(caption));
    m_items.push_back(std::make_unique<MenuItem>(name, entry));
    return *m_items.back();
}

void MenuItem::onClick(std::function<void()> handler)
{
    QAction& action = live(m_action, m_name);
    QObject::disconnect(m_click);
    m_click = QObject::connect(&action, &QAction::triggered, &action, [handler = std::move(handler)] { callHandler(handler); });
}

} // namespace toolkit

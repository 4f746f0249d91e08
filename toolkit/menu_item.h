#pragma once
// An item of a form's menu bar: a top-level item, or an entry of the menu
// that a top-level item opens.

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;

namespace toolkit {

class MenuItem {
public:
    MenuItem(std::string name, QAction* action);
    MenuItem(const MenuItem&) = delete;
    MenuItem& operator=(const MenuItem&) = delete;

    const std::string& Name() const noexcept { return m_name; }
    std::string Caption() const;
    void setCaption(const std::string& caption);
    bool Enabled() const;
    void setEnabled(bool enabled);

    // Keys written as Qt writes them in English ("Ctrl+L"); an empty text
    // removes the shortcut. A text Qt cannot read is an invalid argument.
    // The keys work in every window of the program.
    std::string Shortcut() const;
    void setShortcut(const std::string& keys);

    // An entry of the menu this item opens; the first one turns the item
    // into a menu. The entries live as long as the item.
    MenuItem& addItem(const std::string& name, const std::string& caption);

    void onClick(std::function<void()> handler);

    QAction* action() const noexcept { return m_action; }

private:
    std::string m_name;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_click;
    std::vector<std::unique_ptr<MenuItem>> m_items;
};

} // namespace toolkit

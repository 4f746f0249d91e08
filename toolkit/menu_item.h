#pragma once
// A top-level item of a form's menu bar.

#include <QObject>
#include <QPointer>
#include <functional>
#include <string>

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

    void onClick(std::function<void()> handler);

    QAction* action() const noexcept { return m_action; }

private:
    std::string m_name;
    QPointer<QAction> m_action;
    QMetaObject::Connection m_click;
};

} // namespace toolkit

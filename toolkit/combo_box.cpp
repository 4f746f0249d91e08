#include "toolkit/combo_box.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QComboBox>
#include <QKeyEvent>

#include "runtime/error.h"
#include "toolkit/handler.h"
#include "toolkit/key_mapping.h"
#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

// Typed characters reach the key handler first, also while the list is
// dropped down (the popup's view gets the keys then). A character the
// handler lets through does what the list does with it (jump to an entry).
class KeyedComboBox final : public QComboBox {
public:
    explicit KeyedComboBox(QWidget* parent) : QComboBox(parent)
    {
        setEditable(false);
        view()->installEventFilter(this);
    }

    KeyPressHandler handler;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (cancelledByHandler(*event)) {
            event->accept();
            return;
        }
        QComboBox::keyPressEvent(event);
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == view() && event->type() == QEvent::KeyPress &&
            cancelledByHandler(static_cast<QKeyEvent&>(*event)))
            return true;
        return QComboBox::eventFilter(watched, event);
    }

private:
    // True when the handler cancelled every character the key types.
    bool cancelledByHandler(const QKeyEvent& event)
    {
        const std::vector<char32_t> typed = keys::typedCharacters(event, keys::TextTaker::List);
        if (typed.empty() || !handler)
            return false;
        bool anyPassed = false;
        for (const char32_t c : typed)
            anyPassed = keys::filtered(handler, c) != 0 || anyPassed;
        return !anyPassed;
    }
};

// Qt's own interface of a list box names it by its current entry on Unix
// desktops, so a screen reader announced "50 Ω" twice and never what the
// list is for. This one takes the name as for any widget (the accessible
// name, else the buddy label's caption) and keeps the entry as the value.
class NamedListAccessible final : public QAccessibleWidget {
public:
    explicit NamedListAccessible(QComboBox* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Value)
            return static_cast<QComboBox*>(widget())->currentText();
        return QAccessibleWidget::text(kind);
    }
};

QAccessibleInterface* namedListFactory(const QString& className, QObject* object)
{
    if (className == QLatin1String("QComboBox") && dynamic_cast<KeyedComboBox*>(object))
        return new NamedListAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

KeyedComboBox& box(QWidget& w)
{
    return static_cast<KeyedComboBox&>(w);
}

} // namespace

ComboBox::ComboBox(std::string name, QWidget* parent)
    : Control(std::move(name), new KeyedComboBox(parent))
{
    static const bool factoryInstalled = (QAccessible::installFactory(namedListFactory), true);
    (void)factoryInstalled;
}

void ComboBox::AddItem(const std::string& text, std::int32_t itemData)
{
    box(liveWidget()).addItem(qt::text(text), QVariant(itemData));
}

void ComboBox::Clear()
{
    box(liveWidget()).clear();
}

int ComboBox::ListCount() const
{
    return box(liveWidget()).count();
}

namespace {

void checkPosition(const ComboBox& list, int index)
{
    if (index < 0 || index >= list.ListCount())
        runtime::raise(runtime::ErrorKind::OutOfRange,
                       "entry " + std::to_string(index) + " of " + list.Name());
}

} // namespace

std::string ComboBox::List(int index) const
{
    checkPosition(*this, index);
    return qt::text(box(liveWidget()).itemText(index));
}

std::int32_t ComboBox::ItemData(int index) const
{
    checkPosition(*this, index);
    return box(liveWidget()).itemData(index).toInt();
}

int ComboBox::ListIndex() const
{
    return box(liveWidget()).currentIndex();
}

void ComboBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount())
        runtime::raise(runtime::ErrorKind::InvalidArgument,
                       "ListIndex " + std::to_string(index) + " for " + Name());
    box(liveWidget()).setCurrentIndex(index);
}

std::string ComboBox::Text() const
{
    return qt::text(box(liveWidget()).currentText());
}

void ComboBox::onKeyPress(KeyPressHandler handler)
{
    box(liveWidget()).handler = std::move(handler);
}

void ComboBox::SetFocus()
{
    liveWidget().setFocus(Qt::OtherFocusReason);
}

void ComboBox::onClick(std::function<void()> handler)
{
    QComboBox& list = box(liveWidget());
    QObject::disconnect(m_click);
    m_click = QObject::connect(&list, &QComboBox::activated, &list,
                               [handler = std::move(handler)](int) { callHandler(handler); });
}

} // namespace toolkit

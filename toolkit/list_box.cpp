#include "toolkit/list_box.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStringList>
#include <QTreeWidget>

#include "runtime/error.h"
#include "toolkit/handler.h"
#include "toolkit/qt_support.h"
#include "toolkit/shaped_cells.h"
#include "toolkit/units.h"

namespace toolkit {

namespace {

class RowList final : public QTreeWidget {
public:
    explicit RowList(QWidget* parent) : QTreeWidget(parent)
    {
        setRootIsDecorated(false);
        setItemsExpandable(false);
        setUniformRowHeights(true);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setAllColumnsShowFocus(true);
        setItemDelegate(cells = new ShapedCellDelegate(this));
        header()->setSectionsMovable(false);
        header()->setStretchLastSection(true);
        connect(this, &QTreeWidget::itemSelectionChanged, this, [this] {
            if (handler)
                callHandler(handler);
        });
    }

    std::function<void()> handler;
    ShapedCellDelegate* cells = nullptr;

    static QString rowText(const QTreeWidgetItem& item)
    {
        QStringList columns;
        for (int i = 0; i < item.columnCount(); ++i)
            columns << item.text(i);
        return columns.join('\t');
    }

protected:
    // A list that gets the focus makes its first row current without
    // selecting it, so that the first Down would go to the second row:
    // until the user selects one, no row is current and Down or Home
    // selects the first.
    void focusInEvent(QFocusEvent* event) override
    {
        QTreeWidget::focusInEvent(event);
        if (selectedItems().isEmpty())
            selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            if (const QTreeWidgetItem* item = currentItem(); item && item->isSelected())
                QApplication::clipboard()->setText(rowText(*item));
            event->accept();
            return;
        }
        QTreeWidget::keyPressEvent(event);
    }
};

RowList& rows(QWidget& w)
{
    return static_cast<RowList&>(w);
}

void checkPosition(const ListBox& list, int index)
{
    if (index < 0 || index >= list.ListCount())
        runtime::raise(runtime::ErrorKind::OutOfRange, "entry " + std::to_string(index) + " of " + list.Name());
}

} // namespace

ListBox::ListBox(std::string name, QWidget* parent) : Control(std::move(name), new RowList(parent)) {}

void ListBox::setColumns(const std::vector<ListColumn>& columns)
{
    RowList& list = rows(liveWidget());
    QStringList captions;
    for (const ListColumn& column : columns)
        captions << qt::text(column.caption);
    list.setColumnCount(static_cast<int>(columns.size()));
    list.setHeaderLabels(captions);
    for (std::size_t i = 0; i < columns.size(); ++i)
        list.setColumnWidth(static_cast<int>(i), twipsToPixelsX(columns[i].width));
}

void ListBox::AddItem(const std::string& text)
{
    RowList& list = rows(liveWidget());
    const QSignalBlocker quiet(list);
    auto* item = new QTreeWidgetItem(qt::text(text).split('\t'));
    list.addTopLevelItem(item);
}

void ListBox::Clear()
{
    RowList& list = rows(liveWidget());
    const QSignalBlocker quiet(list);
    list.clear();
    list.cells->forget();
}

void ListBox::setList(int index, const std::string& text)
{
    checkPosition(*this, index);
    RowList& list = rows(liveWidget());
    QTreeWidgetItem* item = list.topLevelItem(index);
    const QStringList columns = qt::text(text).split('\t');
    if (columns.size() != item->columnCount()) {
        // An item cannot lose columns: a new one takes the row's place.
        const QSignalBlocker quiet(list);
        const bool selected = item->isSelected();
        const bool current = list.currentItem() == item;
        delete list.takeTopLevelItem(index);
        auto* replacement = new QTreeWidgetItem(columns);
        list.insertTopLevelItem(index, replacement);
        if (current)
            list.setCurrentItem(replacement, 0, QItemSelectionModel::NoUpdate);
        replacement->setSelected(selected);
        return;
    }
    // Each changed cell repaints its own row; an unchanged one nothing.
    for (int i = 0; i < columns.size(); ++i)
        if (item->text(i) != columns[i])
            item->setText(i, columns[i]);
}

void ListBox::RemoveItem(int index)
{
    checkPosition(*this, index);
    RowList& list = rows(liveWidget());
    const QSignalBlocker quiet(list);
    // The view would make a neighbour current and selected in its place.
    if (QTreeWidgetItem* item = list.topLevelItem(index); item == list.currentItem() || item->isSelected()) {
        list.clearSelection();
        list.setCurrentItem(nullptr);
    }
    delete list.takeTopLevelItem(index);
}

int ListBox::ListCount() const
{
    return rows(liveWidget()).topLevelItemCount();
}

std::string ListBox::List(int index) const
{
    checkPosition(*this, index);
    return qt::text(RowList::rowText(*rows(liveWidget()).topLevelItem(index)));
}

int ListBox::ListIndex() const
{
    RowList& list = rows(liveWidget());
    QTreeWidgetItem* item = list.currentItem();
    return item && item->isSelected() ? list.indexOfTopLevelItem(item) : -1;
}

void ListBox::setListIndex(int index)
{
    if (index < -1 || index >= ListCount())
        runtime::raise(runtime::ErrorKind::InvalidArgument, "ListIndex " + std::to_string(index) + " for " + Name());
    RowList& list = rows(liveWidget());
    if (index == -1) {
        list.clearSelection();
        list.setCurrentItem(nullptr);
        return;
    }
    list.setCurrentItem(list.topLevelItem(index));
}

void ListBox::onClick(std::function<void()> handler)
{
    rows(liveWidget()).handler = std::move(handler);
}

void ListBox::SetFocus()
{
    liveWidget().setFocus(Qt::OtherFocusReason);
}

} // namespace toolkit

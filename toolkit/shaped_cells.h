#pragma once
// Draws a list's cells as the widget style draws them, with each cell's text
// shaped once and kept while the cell shows it. The style lays a cell's text
// out four times at every repaint (its size, its place, the elision test,
// the drawing), and repaints whole rows, so a row whose one value changed
// shaped all its texts four times again: most of what a repaint cost. A cell
// the fast way cannot draw pixel for pixel as the style does (an icon, a
// check box, the focus frame, wrapping, another alignment) is drawn by the
// style itself.

#include <QFont>
#include <QHash>
#include <QSize>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <memory>

namespace toolkit {

class ShapedCellDelegate final : public QStyledItemDelegate {
public:
    explicit ShapedCellDelegate(QObject* parent);
    ~ShapedCellDelegate() override;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Forgets every kept cell (the list emptied).
    void forget();

private:
    struct Cell;
    Cell& cellOf(const QModelIndex& index) const;
    // Shapes the cell's text, unless it is shaped for the text and font.
    void shape(Cell& cell, const QStyleOptionViewItem& opt) const;

    mutable QHash<quint64, std::shared_ptr<Cell>> m_cells;
};

} // namespace toolkit

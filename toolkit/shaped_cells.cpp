#include "toolkit/shaped_cells.h"

#include <algorithm>

#include <QAbstractItemView>
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEngine>
#include <QPainter>
#include <QRegion>
#include <QStyle>
#include <QTextLine>
#include <QTextOption>
#include <QtMath>

namespace toolkit {

// What a cell showed when it was last measured and shaped; each part is
// kept with what it was computed from, and computed again when that
// differs.
struct ShapedCellDelegate::Cell {
    // The whole text shaped on one line, for the text in the font: what
    // the size hint is measured from and, where it fits its cell, what is
    // drawn. Shaping is what a cell costs; a new text is shaped once.
    QString text;
    QFont font;
    QTextLayout layout;
    qreal naturalWidth = 0;
    qreal height = 0;
    bool singleLine = false;
    bool shaped = false;

    // Where the text goes relative to the cell's corner, for the cell's
    // size; and the cut text drawn instead where the whole one is too wide.
    QSize size;
    QPointF position;
    bool placed = false;
    bool elided = false;
    QTextLayout elidedLayout;
};

namespace {

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget ? option.widget->style() : QApplication::style();
}

// A cell of text alone, left to right, on one line, without the focus
// frame: what the fast way draws as the style would.
bool plainTextCell(const QStyleOptionViewItem& option)
{
    constexpr auto others = QStyleOptionViewItem::WrapText | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::HasDecoration;
    if (!(option.features & QStyleOptionViewItem::HasDisplay) || (option.features & others))
        return false;
    if (option.state & (QStyle::State_HasFocus | QStyle::State_Editing))
        return false;
    if (option.direction != Qt::LeftToRight || option.decorationPosition != QStyleOptionViewItem::Left)
        return false;
    const Qt::Alignment horizontal = option.displayAlignment & Qt::AlignHorizontal_Mask;
    if (horizontal != Qt::AlignLeft && horizontal != Qt::AlignLeading)
        return false;
    return !option.text.contains(QChar('\n')) && !option.text.contains(QChar::LineSeparator);
}

// Lays text out on lines as wide as lineWidth, as the style does, and keeps
// the glyphs after drawing.
void layOut(QTextLayout& layout, const QString& text, const QFont& font, const QTextOption& option, qreal lineWidth)
{
    layout.setCacheEnabled(true);
    layout.setText(text);
    layout.setFont(font);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, top));
        top += line.height();
    }
    layout.endLayout();
}

// A line wider than any cell: the whole text stays on its one line.
constexpr qreal kUnboundedLine = 1e7;

} // namespace

ShapedCellDelegate::ShapedCellDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

ShapedCellDelegate::~ShapedCellDelegate() = default;

void ShapedCellDelegate::forget()
{
    m_cells.clear();
}

ShapedCellDelegate::Cell& ShapedCellDelegate::cellOf(const QModelIndex& index) const
{
    const quint64 key = (static_cast<quint64>(static_cast<quint32>(index.row())) << 32) |
                        static_cast<quint32>(index.column());
    std::shared_ptr<Cell>& cell = m_cells[key];
    if (!cell)
        cell = std::make_shared<Cell>();
    return *cell;
}

void ShapedCellDelegate::shape(Cell& cell, const QStyleOptionViewItem& opt) const
{
    if (cell.shaped && cell.text == opt.text && cell.font == opt.font)
        return;
    QTextOption textOption;
    textOption.setWrapMode(QTextOption::ManualWrap);
    textOption.setTextDirection(opt.direction);
    textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
    layOut(cell.layout, opt.text, opt.font, textOption, kUnboundedLine);
    cell.naturalWidth = 0;
    cell.height = 0;
    for (int i = 0; i < cell.layout.lineCount(); ++i) {
        const QTextLine line = cell.layout.lineAt(i);
        cell.naturalWidth = std::max(cell.naturalWidth, line.naturalTextWidth());
        cell.height += line.height();
    }
    cell.singleLine = cell.layout.lineCount() == 1;
    cell.text = opt.text;
    cell.font = opt.font;
    cell.shaped = true;
    cell.placed = false;
}

QSize ShapedCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // An empty cell is as high as the font, which the style knows.
    if (!plainTextCell(opt) || opt.text.isEmpty())
        return QStyledItemDelegate::sizeHint(option, index);
    Cell& cell = cellOf(index);
    shape(cell, opt);
    if (!cell.singleLine)
        return QStyledItemDelegate::sizeHint(option, index);
    // The text's own width and height, and the focus frame's margin on
    // either side, as the style measures an item of text alone.
    const int margin = styleOf(opt)->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, opt.widget) + 1;
    return {qCeil(cell.naturalWidth) + 2 * margin, qCeil(cell.height)};
}

void ShapedCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The view repaints whole rows where only some of their cells changed;
    // a cell outside the region being repainted would reach no pixel.
    if (const QPaintEngine* engine = painter->paintEngine()) {
        const QRegion repainted = engine->systemClip();
        if (!repainted.isEmpty() &&
            !repainted.intersects(painter->deviceTransform().mapRect(QRectF(option.rect)).toAlignedRect()))
            return;
    }
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!plainTextCell(opt)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyle* style = styleOf(opt);
    Cell& cell = cellOf(index);
    shape(cell, opt);
    if (!cell.singleLine) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    if (!cell.placed || cell.size != opt.rect.size()) {
        // Placed as the style places an item's text: within the text's
        // rectangle less the focus frame's margin, by the item's alignment.
        // A view that shows the selection over the whole item gives the
        // text all of it (there is no icon or check box to leave room for);
        // otherwise the style says where it goes, at the cost of a layout.
        const QRect area = opt.showDecorationSelected
                               ? opt.rect
                               : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect = area.adjusted(margin, 0, -margin, 0);
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                 QSizeF(cell.naturalWidth, cell.height).toSize(), textRect);
        cell.position = QPointF(textRect.x(), placed.top()) - QPointF(opt.rect.topLeft());
        // Too wide, it is cut as the style cuts it and drawn where it stood.
        cell.elided = cell.naturalWidth > textRect.width();
        if (cell.elided) {
            QTextOption textOption = cell.layout.textOption();
            layOut(cell.elidedLayout, QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()),
                   opt.font, textOption, textRect.width());
        }
        cell.size = opt.rect.size();
        cell.placed = true;
    }
    // The item's background and its text in the colour the style gives it.
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, opt.widget);
    QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
    if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
        group = QPalette::Inactive;
    painter->setPen(opt.palette.color(group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    if (!opt.text.isEmpty())
        (cell.elided ? cell.elidedLayout : cell.layout).draw(painter, QPointF(opt.rect.topLeft()) + cell.position);
    painter->restore();
}

} // namespace toolkit

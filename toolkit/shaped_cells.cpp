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

namespace toolkit {

// What a cell showed when it was last measured and shaped; each part is
// kept with what it was computed from, and computed again when that
// differs.
struct ShapedCellDelegate::Cell {
    // The size hint, for the text in the font.
    QString hintText;
    QFont hintFont;
    QSize hint;
    bool hinted = false;

    // The shaped text (elided where the style elides it), for the text in the
    // font at the cell's size; where it goes relative to the cell's corner;
    // whether it is one line, as the fast way draws it.
    QString text;
    QFont font;
    QSize size;
    QTextLayout layout;
    QPointF position;
    bool drawable = false;
    bool shaped = false;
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

QSize ShapedCellDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (index.data(Qt::SizeHintRole).isValid())
        return QStyledItemDelegate::sizeHint(option, index);
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    if (!plainTextCell(opt))
        return QStyledItemDelegate::sizeHint(option, index);
    Cell& cell = cellOf(index);
    if (!cell.hinted || cell.hintText != opt.text || cell.hintFont != opt.font) {
        cell.hint = styleOf(opt)->sizeFromContents(QStyle::CT_ItemViewItem, &opt, QSize(), opt.widget);
        cell.hintText = opt.text;
        cell.hintFont = opt.font;
        cell.hinted = true;
    }
    return cell.hint;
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
    if (!cell.shaped || cell.text != opt.text || cell.font != opt.font || cell.size != opt.rect.size()) {
        // Laid out as the style lays out an item's text: within the text's
        // rectangle less the focus frame's margin, on one line as wide as
        // that, placed by the item's alignment.
        // A view that shows the selection over the whole item gives the
        // text all of it (there is no icon or check box to leave room for);
        // otherwise the style says where it goes, at the cost of a layout.
        const QRect area = opt.showDecorationSelected
                               ? opt.rect
                               : style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect = area.adjusted(margin, 0, -margin, 0);
        QTextOption textOption;
        textOption.setWrapMode(QTextOption::ManualWrap);
        textOption.setTextDirection(opt.direction);
        textOption.setAlignment(QStyle::visualAlignment(opt.direction, opt.displayAlignment));
        const auto layOut = [&](const QString& text) {
            // Kept shaped after drawing, which would throw the glyphs away.
            cell.layout.setCacheEnabled(true);
            cell.layout.setText(text);
            cell.layout.setFont(opt.font);
            cell.layout.setTextOption(textOption);
            cell.layout.beginLayout();
            qreal widest = 0;
            for (QTextLine line = cell.layout.createLine(); line.isValid(); line = cell.layout.createLine()) {
                line.setLineWidth(textRect.width());
                line.setPosition(QPointF(0, 0));
                widest = std::max(widest, line.naturalTextWidth());
            }
            cell.layout.endLayout();
            return widest;
        };
        const qreal widest = layOut(opt.text);
        // Placed by the whole text's line, as the style places it.
        const QRect placed = QStyle::alignedRect(Qt::LayoutDirectionAuto, opt.displayAlignment,
                                                 cell.layout.boundingRect().size().toSize(), textRect);
        cell.position = QPointF(textRect.x(), placed.top()) - QPointF(opt.rect.topLeft());
        cell.drawable = cell.layout.lineCount() == 1;
        // Too wide, it is cut as the style cuts it and drawn where it stood.
        if (cell.drawable && widest > textRect.width())
            layOut(QFontMetrics(opt.font).elidedText(opt.text, opt.textElideMode, textRect.width()));
        cell.text = opt.text;
        cell.font = opt.font;
        cell.size = opt.rect.size();
        cell.shaped = true;
    }
    if (!cell.drawable) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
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
        cell.layout.draw(painter, QPointF(opt.rect.topLeft()) + cell.position);
    painter->restore();
}

} // namespace toolkit

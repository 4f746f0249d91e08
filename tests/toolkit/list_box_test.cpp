// The list of rows: rewritten in place, drawn by its own cell painter pixel
// for pixel as the widget style draws the same rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QStyleOptionViewItem>
#include <QScreen>
#include <QSignalBlocker>
#include <QImage>
#include <QStyledItemDelegate>
#include <QTreeWidget>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

#include "toolkit/list_box.h"

namespace {

// Rows as the matching window writes them: Cyrillic, Greek and symbols,
// empty cells, and one text too long for its column, which is elided.
const std::vector<std::string> kRows{
    "Г-звено\tпаралл. C 4,14 пФ, посл. L 187 нГн\tC 3,9 пФ, L 180 нГн\t1,128\tC 4,3 пФ, L 180 нГн\t1,068",
    "разомкнутый шлейф\tна 0,155 λ (0,307 м), длина 0,317 λ (0,627 м)\t\t\t\t",
    "λ/4 в максимуме\tна 0,463 λ (0,916 м): 130,90 Ω, длина 0,250 λ (0,495 м), и ещё очень длинный хвост\t\t\t\t",
    "\t\t\t\t\t",
};

// Shows one list in a parent window and renders it twice, with its own delegate and with Qt's, so
// that a test can compare the two images for equality.
class ListBoxTest : public testing::Test {
protected:
    ListBoxTest() : m_parent(std::make_unique<QWidget>()), m_list("List1", m_parent.get())
    {
        // Six columns, matching the five tabs in each of kRows; a tab in a row's text starts the
        // next cell.
        m_list.setColumns({{"вид", 1950}, {"элементы", 4920}, {"E12", 2190}, {"КСВ", 780}, {"E24", 2190}, {"КСВ", 780}});
        m_list.widget()->setGeometry(0, 0, 900, 200);
        m_parent->resize(900, 200);
        m_parent->show();
    }

    toolkit::ListBox& list() { return m_list; }

    QImage picture()
    {
        // Lets pending layout and repaint events finish, so that the image shows the list's
        // current state.
        QApplication::processEvents();
        return m_list.widget()->grab().toImage();
    }

    // The same list drawn by the style's own item painter.
    QImage pictureByTheStyle()
    {
        auto& view = static_cast<QTreeWidget&>(*m_list.widget());
        // The view does not own its delegate. The list's own one therefore survives the exchange,
        // and it has to be put back before the local one goes out of scope.
        QAbstractItemDelegate* own = view.itemDelegate();
        QStyledItemDelegate style;
        view.setItemDelegate(&style);
        const QImage image = picture();
        view.setItemDelegate(own);
        return image;
    }

private:
    // Declared before the list, so it is constructed first, as the list needs it for its parent,
    // and destroyed last.
    std::unique_ptr<QWidget> m_parent;
    toolkit::ListBox m_list;
};

TEST_F(ListBoxTest, RowsAreDrawnAsTheStyleDrawsThemInEveryState)
{
    for (const std::string& row : kRows)
        list().AddItem(row);
    // Selection, focus and the disabled state each change how a style draws a row, so the
    // comparison is repeated after every change.
    EXPECT_EQ(picture(), pictureByTheStyle()) << "nothing selected";
    list().setListIndex(1);
    EXPECT_EQ(picture(), pictureByTheStyle()) << "a row selected";
    list().SetFocus();
    EXPECT_EQ(picture(), pictureByTheStyle()) << "selected, with the focus";
    list().widget()->setEnabled(false);
    EXPECT_EQ(picture(), pictureByTheStyle()) << "disabled";
}

TEST_F(ListBoxTest, ARowRewrittenInPlaceShowsItsNewTextAndKeepsTheSelection)
{
    for (const std::string& row : kRows)
        list().AddItem(row);
    list().setListIndex(0);
    (void)picture();
    const std::string changed = "Г-звено\tпаралл. C 2,33 пФ, посл. L 203 нГн\tC 2,2 пФ, L 220 нГн\t1,21\t"
                                "C 2,4 пФ, L 200 нГн\t1,027";
    list().setList(0, changed);
    list().setList(1, kRows[1]);  // unchanged
    // This row had six empty cells. Reading it back must give the single text without trailing
    // tabs.
    list().setList(3, "одна колонка");
    EXPECT_EQ(list().List(0), changed);
    EXPECT_EQ(list().List(3), "одна колонка") << "a row of fewer columns is a new row";
    EXPECT_EQ(list().ListIndex(), 0);
    // Taken before the list is emptied, to be compared below with a list filled from scratch.
    const QImage rewritten = picture();
    EXPECT_EQ(rewritten, pictureByTheStyle());

    // The same rows written anew into the emptied list.
    list().Clear();
    for (const std::string& row : {changed, kRows[1], kRows[2], std::string("одна колонка")})
        list().AddItem(row);
    // The selection is part of the picture, so the same row has to be selected again before
    // comparing.
    list().setListIndex(0);
    EXPECT_EQ(rewritten, picture()) << "the same as the rows written anew";
}

// The cells' size hints are measured from the shaping the cells are drawn
// with; they are the style's own to the pixel, for any text and font.
TEST_F(ListBoxTest, SizeHintsAreTheStylesOwn)
{
    // The samples vary what text shaping depends on: spaces at the ends and doubled inside,
    // symbols, a text far wider than the cell, letter pairs that fonts may join, right-to-left
    // script, and no text at all.
    const std::vector<std::string> texts{
        "1,128", "Г-звено", "паралл. C 4,14 пФ, посл. L 187 нГн", "λ/4 в максимуме", "  с пробелами  ", "Ω°µ",
        "W", "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW", "fi ffl",
        "עברית", "a  b", ""};
    auto& view = static_cast<QTreeWidget&>(*list().widget());
    // The same text fills the first two columns, so texts[row] names the failing sample for either
    // column.
    for (const std::string& text : texts)
        list().AddItem(text + "\t" + text);
    QFont bold = view.font();
    bold.setBold(true);
    // One font is sized in pixels and the other in fractional points, so both ways of giving a
    // size are covered.
    bold.setPixelSize(17);
    QFont italic = view.font();
    italic.setItalic(true);
    italic.setPointSizeF(9.5);
    QStyledItemDelegate style;
    // sizeHint is called directly here, without the view preparing the option, so the fields are
    // filled by hand. Both delegates get the same option and index, which leaves the measuring as
    // the one difference.
    for (const QFont& font : {view.font(), bold, italic}) {
        view.setFont(font);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.font = font;
        option.fontMetrics = QFontMetrics(font);
        option.widget = &view;
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        option.textElideMode = Qt::ElideRight;
        option.rect = QRect(0, 0, 120, 20);
        for (int row = 0; row < view.topLevelItemCount(); ++row) {
            for (int column = 0; column < 2; ++column) {
                const QModelIndex index = view.model()->index(row, column);
                EXPECT_EQ(view.itemDelegate()->sizeHint(option, index), style.sizeHint(option, index))
                    << texts[static_cast<std::size_t>(row)] << " in " << font.toString().toStdString();
            }
        }
    }
    // Back to the default font after three others: what is drawn now must not use measurements
    // made for one of them.
    view.setFont(QFont());
    EXPECT_EQ(picture(), pictureByTheStyle()) << "drawn from the same shaping";
}

TEST_F(ListBoxTest, APartialRepaintDrawsEveryCellInItsRegion)
{
    for (const std::string& row : kRows)
        list().AddItem(row);
    list().setListIndex(0);
    auto& view = static_cast<QTreeWidget&>(*list().widget());
    // Shows the old texts. The picture() call after it paints with the list's own delegate again
    // and uses up the repaints caused by the exchange, before the cells change.
    const QImage before = pictureByTheStyle();
    (void)picture();
    // Two cells change behind the view's back; it is then told to repaint
    // just them, as the view repaints the cells whose text changed.
    {
        // With the model's signals blocked, the view is not told of the new texts and does not
        // schedule repaints for them itself.
        const QSignalBlocker quiet(view.model());
        view.topLevelItem(0)->setText(1, "паралл. C 2,33 пФ, посл. L 203 нГн");
        view.topLevelItem(1)->setText(2, "0,5");
    }
    // The item's rectangle spans all columns, so it is cut down to the strip of one column.
    // Section positions match viewport coordinates only while the view is not scrolled sideways.
    const QRect first = view.visualItemRect(view.topLevelItem(0)).intersected(
        QRect(view.header()->sectionPosition(1), 0, view.header()->sectionSize(1), view.viewport()->height()));
    const QRect second = view.visualItemRect(view.topLevelItem(1)).intersected(
        QRect(view.header()->sectionPosition(2), 0, view.header()->sectionSize(2), view.viewport()->height()));
    view.viewport()->update(QRegion(first) + QRegion(second));
    QApplication::processEvents();
    QWidget& window = *view.window();
    const QPoint corner = view.mapTo(&window, QPoint());
    // Reads the pixels already in the window. grab() would render the whole list afresh and hide a
    // cell that the partial repaint had missed. The format is matched so that pixels can be
    // compared directly.
    const QImage shown = window.screen()->grabWindow(window.winId(), corner.x(), corner.y(), view.width(),
                                                     view.height()).toImage().convertToFormat(before.format());
    const QImage after = pictureByTheStyle();
    ASSERT_EQ(shown.size(), after.size());
    // The viewport lies inside the view, below the header, while the images cover the whole view,
    // so the region is shifted to the view's coordinates.
    const QPoint offset = view.viewport()->mapTo(&view, QPoint());
    const QRegion repainted = (QRegion(first) + QRegion(second)).translated(offset);
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x) {
            const bool inside = repainted.contains(QPoint(x, y));
            // Inside the region the new picture is expected, elsewhere the old one. ASSERT ends
            // the test at the first wrong pixel instead of reporting thousands.
            ASSERT_EQ(shown.pixel(x, y), (inside ? after : before).pixel(x, y))
                << x << "," << y << (inside ? " repainted" : " left as it was");
        }
}

TEST_F(ListBoxTest, RemovingRowsRunsNothingAndOutOfRangeIsAnError)
{
    int clicks = 0;
    list().onClick([&] { ++clicks; });
    for (const std::string& row : kRows)
        list().AddItem(row);
    list().setListIndex(3);
    // Selecting from code runs the click handler once. The two removals below must leave the count
    // at 1, even though the first takes away the selected row.
    EXPECT_EQ(clicks, 1);
    list().RemoveItem(3);
    EXPECT_EQ(list().ListCount(), 3);
    EXPECT_EQ(list().ListIndex(), -1) << "the selected row went with it";
    list().RemoveItem(0);
    EXPECT_EQ(list().List(0), kRows[1]);
    EXPECT_EQ(clicks, 1);
    // Two of four rows are left, so 2 is the first index past the end.
    EXPECT_THROW(list().RemoveItem(2), std::exception);
    EXPECT_THROW(list().setList(-1, "x"), std::exception);
}

} // namespace

#pragma once
// The fixture of the tests that open the program's windows from its menu:
// the program as the user starts it, under the Russian locale, with the
// message box replaced by a recorder.

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QString>
#include <QTest>

#include <string>
#include <vector>

#include "calculator/windows/main_window.h"
#include "separator.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/text_box.h"

namespace calculator::test {

class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_previousBox = toolkit::setMessageBoxHandler(
            [this](const std::string& prompt, int, const std::string&) { messages.push_back(prompt); });
        FormaWindow.Load();
    }

    void TearDown() override
    {
        FormaWindow.Unload();
        QApplication::processEvents();
        toolkit::setMessageBoxHandler(m_previousBox);
    }

    static Forma& forma() { return FormaWindow(); }

    // An entry of one of the menu bar's menus, by its text.
    static QAction* menuEntry(const char* text)
    {
        const QList<QAction*> topLevel = forma().widget()->findChild<QMenuBar*>()->actions();
        for (QAction* item : topLevel)
            if (QMenu* menu = item->menu<QMenu*>())
                for (QAction* entry : menu->actions())
                    if (entry->text() == QString::fromUtf8(text))
                        return entry;
        ADD_FAILURE() << "no menu entry \"" << text << "\"";
        return nullptr;
    }

    // Replaces the field's text as a user would: empties it, then types.
    static void type(toolkit::TextBox& box, const std::string& keys)
    {
        box.setText("");
        QTest::keyClicks(box.widget(), QString::fromStdString(keys));
    }
    static void typeAndEnter(toolkit::TextBox& box, const std::string& keys)
    {
        type(box, keys);
        QTest::keyClick(box.widget(), Qt::Key_Return);
    }

    // A list's entry chosen as the user chooses it: from the entry beside
    // it, one arrow key (a choice made by setListIndex runs no handler).
    static void choose(toolkit::ComboBox& list, int index)
    {
        list.setListIndex(index > 0 ? index - 1 : index + 1);
        QTest::keyClick(list.widget(), index > 0 ? Qt::Key_Down : Qt::Key_Up);
        EXPECT_EQ(list.ListIndex(), index);
    }

    ScopedSeparator comma{','};
    std::vector<std::string> messages;

private:
    toolkit::MessageBoxHandler m_previousBox;
};

} // namespace calculator::test

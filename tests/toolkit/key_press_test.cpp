/*
 * Tests how keys sent to a text box or a combo box pass through a key press handler before the
 * control acts on them. The handler gets the character code by reference: it may let it stand,
 * replace it, or set it to 0 to cancel the key. The fixture gives each test a shown form with an
 * empty, focused field that uses numberFilter, and several tests then install a handler that
 * records codes, cancels or throws. The results are read back from the control's text or index, so
 * the tests cover both what the handler saw and what the control did.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include "runtime/error.h"
#include "toolkit/combo_box.h"
#include "toolkit/handler.h"
#include "toolkit/form.h"
#include "recorders.h"
#include "toolkit/text_box.h"

namespace {

using toolkit::TextBox;

// A filter like the calculator's: digits and signs pass, '.' becomes ',',
// Backspace and Enter pass, everything else is cancelled.
void numberFilter(std::int16_t& code)
{
    if (code == '.')
        code = ',';
    // Tested after the replacement, so a '.' already turned into ',' passes; in the other order it
    // would be cancelled.
    const bool passes = (code >= '0' && code <= '9') || code == ',' || code == '+' || code == '-' || code == 8 ||
                        code == 13;
    if (!passes)
        code = 0;
}

class FieldForm : public toolkit::Form {
public:
    FieldForm()
    {
        field = &addTextBox("Text1", 120, 120, 1500, 400);
        list = &addComboBox("Combo1", 120, 720, 1500, 400);
        // The number is stored beside the visible text: index 0 shows "50 Ω" and holds 50, index 2
        // shows "100 Ω" and holds 100.
        for (int ohms : {50, 75, 100})
            list->AddItem(std::to_string(ohms) + " Ω", ohms);
    }
    TextBox* field = nullptr;
    toolkit::ComboBox* list = nullptr;
};

class KeyPressTest : public testing::Test {
protected:
    void SetUp() override
    {
        form().Show();
        field().setText("");
        field().onKeyPress(numberFilter);
        field().SetFocus();
    }
    void TearDown() override { form.Unload(); }

    TextBox& field() { return *form().field; }
    QWidget* fieldWidget() { return field().widget(); }

    // googletest builds a new fixture for each test, so no text, handler, lock or length limit
    // carries over to the next one.
    toolkit::FormInstance<FieldForm> form;
};

// QTest only knows keys for ASCII; other letters are sent with their text,
// as a keyboard layout would.
void typeText(QWidget* widget, const QString& text)
{
    // Goes through the string by UTF-16 unit. For "7Жш9" the digits go out as key clicks, and the
    // two Cyrillic letters as events with an unknown key whose text carries the letter.
    for (const QChar c : text) {
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

struct TypingCase {
    const char* typed;
    const char* shown;
};
// Found by googletest through the namespace of TypingCase, so it has to stay beside the struct.
// Failures then show the typed text instead of the raw bytes of two pointers.
void PrintTo(const TypingCase& c, std::ostream* os) { *os << '"' << c.typed << '"'; }

// WithParamInterface adds only GetParam(). TestWithParam would bring in a second testing::Test
// base next to the one KeyPressTest already has.
class TypedThroughTheFilter : public KeyPressTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(TypedThroughTheFilter, ShowsWhatTheHandlerLetIn)
{
    typeText(fieldWidget(), QString::fromUtf8(GetParam().typed));
    EXPECT_EQ(field().Text(), GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(Characters, TypedThroughTheFilter,
                         testing::Values(TypingCase{"12.5", "12,5"},      // replaced
                                         TypingCase{"1a b2e", "12"},      // cancelled
                                         TypingCase{"-3+", "-3+"},        // signs anywhere
                                         TypingCase{"7Жш9", "79"}));      // Cyrillic rejected

TEST_F(KeyPressTest, CharactersTypedWithAltOrMetaGoThroughTheHandler)
{
    for (const Qt::KeyboardModifier held : {Qt::AltModifier, Qt::MetaModifier}) {
        SCOPED_TRACE(held == Qt::AltModifier ? "Alt" : "Meta");
        field().setText("10");
        field().setMaxLength(5);
        // Puts the cursor behind the text, so that what is typed is appended.
        QTest::keyClick(fieldWidget(), Qt::Key_End);
        for (const char c : std::string("ab. e12"))
            QTest::keyClick(fieldWidget(), c, held);
        // 'a', 'b', the space and 'e' are cancelled, '.' becomes ',', and '1' and '2' pass. "10"
        // therefore grows to "10,12", which fills the limit of 5 exactly.
        EXPECT_EQ(field().Text(), "10,12");
    }
}

TEST_F(KeyPressTest, CtrlShortcutsAndAltCommandsStayWithTheField)
{
    std::vector<std::int16_t> seen;
    field().onKeyPress([&](std::int16_t& code) { seen.push_back(code); });
    field().setText("12 34");
    QTest::keyClick(fieldWidget(), Qt::Key_End);
    QTest::keyClick(fieldWidget(), Qt::Key_Backspace, Qt::ControlModifier);  // deletes a word
    QTest::keyClick(fieldWidget(), Qt::Key_A, Qt::ControlModifier);          // selects all
    QTest::keyClick(fieldWidget(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
    QTest::keyClick(fieldWidget(), Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(seen, std::vector<std::int16_t>{});
    // Ctrl+Backspace removed "34". The text is then selected as a whole, so if one of the last two
    // keys had typed a character, it would have replaced "12 ".
    EXPECT_EQ(field().Text(), "12 ");
}

TEST_F(KeyPressTest, BackspaceAndEnterGoThroughTheHandlerAndThenActAsUsual)
{
    std::vector<std::int16_t> seen;
    std::string textWhenEnterArrived;
    // The handler runs before the field acts on the key. On Enter it therefore reads the text left
    // by the keys before: "45" less one character by Backspace, "4".
    field().onKeyPress([&](std::int16_t& code) {
        seen.push_back(code);
        if (code == 13)
            textWhenEnterArrived = field().Text();
    });
    QTest::keyClicks(fieldWidget(), "45");
    QTest::keyClick(fieldWidget(), Qt::Key_Backspace);
    QTest::keyClick(fieldWidget(), Qt::Key_Return);
    EXPECT_EQ(seen, (std::vector<std::int16_t>{'4', '5', 8, 13}));
    EXPECT_EQ(textWhenEnterArrived, "4");
    EXPECT_EQ(field().Text(), "4");
}

TEST_F(KeyPressTest, CancelledBackspaceKeepsTheText)
{
    field().setText("12");
    field().onKeyPress([](std::int16_t& code) { code = 0; });
    QTest::keyClick(fieldWidget(), Qt::Key_End);
    QTest::keyClick(fieldWidget(), Qt::Key_Backspace);
    EXPECT_EQ(field().Text(), "12");
}

TEST_F(KeyPressTest, LockedFieldKeepsItsTextButStillSeesTheKeys)
{
    std::vector<std::int16_t> seen;
    field().setText("2,5");
    field().setLocked(true);
    field().onKeyPress([&](std::int16_t& code) { seen.push_back(code); });
    QTest::keyClick(fieldWidget(), Qt::Key_End);
    QTest::keyClicks(fieldWidget(), "7");
    QTest::keyClick(fieldWidget(), Qt::Key_Backspace);
    EXPECT_EQ(field().Text(), "2,5");
    EXPECT_TRUE(field().Locked());
    // Both keys were offered to the handler although neither changed the text. The End key only
    // moves the cursor and is not reported.
    EXPECT_EQ(seen, (std::vector<std::int16_t>{'7', 8}));

    field().setText("3");
    EXPECT_EQ(field().Text(), "3") << "the program still writes a locked field";
    field().setLocked(false);
    QTest::keyClicks(fieldWidget(), "1");
    EXPECT_EQ(field().Text(), "31");
}

TEST_F(KeyPressTest, MaxLengthLimitsTypingButNotTextSetByTheProgram)
{
    field().setMaxLength(5);
    QTest::keyClicks(fieldWidget(), "1234567");
    EXPECT_EQ(field().Text(), "12345");

    // Eleven characters against a limit of 5: the program's text is kept whole, and the '9' typed
    // afterwards is refused without cutting the text back to the limit.
    field().setText("0,333333333");
    EXPECT_EQ(field().Text(), "0,333333333");
    QTest::keyClick(fieldWidget(), Qt::Key_End);
    QTest::keyClicks(fieldWidget(), "9");
    EXPECT_EQ(field().Text(), "0,333333333");
}

TEST_F(KeyPressTest, TypingOverASelectionAtTheLimitReplacesIt)
{
    field().setMaxLength(2);
    field().setText("12");
    QTest::keyClick(fieldWidget(), Qt::Key_A, Qt::ControlModifier);  // select all: not a typed character
    // The two selected characters give way to the new one, so the result has length 1 and fits the
    // limit of 2. Counting the old text as still there would refuse the key.
    QTest::keyClicks(fieldWidget(), "7");
    EXPECT_EQ(field().Text(), "7");
}

TEST_F(KeyPressTest, HandlerThatFailsCancelsTheCharacterAndIsReported)
{
    // The report is worded in the default locale's language, and the test looks for the English
    // word "Overflow".
    const DesktopLanguage english(QLocale::English);
    std::vector<std::string> reported;
    auto previous = toolkit::setMessageBoxHandler(
        [&](const std::string& prompt, int, const std::string&) { reported.push_back(prompt); });
    field().onKeyPress([](std::int16_t&) { throw runtime::RuntimeError(runtime::ErrorKind::Overflow); });
    QTest::keyClicks(fieldWidget(), "1");
    // Put back before the assertions, since ASSERT_EQ may return early and the installed lambda
    // refers to the local vector.
    toolkit::setMessageBoxHandler(previous);
    EXPECT_EQ(field().Text(), "");
    ASSERT_EQ(reported.size(), 1u);
    EXPECT_NE(reported[0].find("Overflow"), std::string::npos);
}

TEST_F(KeyPressTest, ListIgnoresCharactersItsHandlerCancels)
{
    toolkit::ComboBox& list = *form().list;
    list.setListIndex(0);
    int calls = 0;
    list.onKeyPress([&](std::int16_t& code) {
        ++calls;
        code = 0;
    });
    list.SetFocus();
    // Without the handler, '7' and '1' would jump to "75 Ω" and "100 Ω",
    // also with Alt or Ctrl held.
    QTest::keyClicks(list.widget(), "71");
    QTest::keyClick(list.widget(), '7', Qt::AltModifier);
    QTest::keyClick(list.widget(), '1', Qt::ControlModifier);
    QTest::keyClick(list.widget(), '7', Qt::MetaModifier);
    // Two plain keys and three with a modifier: the combo box offers a digit to the handler with
    // Ctrl held too.
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(list.ListIndex(), 0);
    EXPECT_EQ(list.Text(), "50 Ω");
}

TEST_F(KeyPressTest, ListEntriesCarryTheirItemValues)
{
    toolkit::ComboBox& list = *form().list;
    list.setListIndex(2);
    EXPECT_EQ(list.ItemData(list.ListIndex()), 100);
    // Three entries make 0 to 2 the valid indexes. A refused index must leave the selection alone,
    // which the last check confirms.
    EXPECT_THROW(list.setListIndex(3), runtime::RuntimeError);
    EXPECT_THROW((void)list.ItemData(-1), runtime::RuntimeError);
    EXPECT_EQ(list.ListIndex(), 2);
}

} // namespace

#include "toolkit/text_box.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QTextDocument>
#include <QTextOption>

#include "runtime/error.h"
#include "toolkit/field_panels.h"
#include "toolkit/key_mapping.h"
#include "toolkit/qt_support.h"

namespace toolkit {

namespace {

Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignVCenter;
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

qsizetype characterCount(const QString& s)
{
    return s.toUcs4().size();
}

// The single-line field. The typing limit lives here rather than in
// QLineEdit::setMaxLength, which would also cut texts set by the program.
class KeyedLineEdit final : public QLineEdit {
public:
    explicit KeyedLineEdit(QWidget* parent) : QLineEdit(parent)
    {
        if (QStyle* style = fieldStyle())
            setStyle(style);
    }

    KeyPressHandler handler;
    int typingLimit = 0;
    Alignment alignment = Alignment::Left;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const std::vector<char32_t> typed = keys::typedCharacters(*event, keys::TextTaker::Field);
        if (typed.empty()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        for (const char32_t c : typed)
            typeOne(c, event);
        event->accept();
    }

private:
    void typeOne(char32_t typed, QKeyEvent* event)
    {
        const std::int16_t code = keys::filtered(handler, typed);
        if (code == 0)
            return;
        if (code == KeyBackspace) {
            if (!isReadOnly())
                backspace();
            return;
        }
        if (code == KeyReturn) {
            // Enter inserts nothing in one line; the base class tells
            // whoever listens that it was pressed.
            if (typed == U'\r')
                QLineEdit::keyPressEvent(event);
            return;
        }
        const QString text = keys::textFor(code, typed);
        if (text.isEmpty() || isReadOnly())
            return;
        if (typingLimit > 0 &&
            characterCount(this->text()) - characterCount(selectedText()) + characterCount(text) > typingLimit)
            return;
        insert(text);
    }
};

// The read-only multi-line text: wraps at words, no scroll bars, still
// selectable so that the user can copy from it.
class WrappedText final : public QPlainTextEdit {
public:
    explicit WrappedText(QWidget* parent) : QPlainTextEdit(parent)
    {
        setReadOnly(true);
        setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
        setLineWrapMode(QPlainTextEdit::WidgetWidth);
        setWordWrapMode(QTextOption::WordWrap);
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // The designed sizes leave a text box a pixel of room around its
        // text; the editor's own wider margin would cost a line of it.
        document()->setDocumentMargin(1);
    }

    Alignment alignment = Alignment::Left;
};

QWidget* createField(QWidget* parent, TextBoxStyle style)
{
    if (style == TextBoxStyle::MultiLineReadOnly)
        return new WrappedText(parent);
    return new KeyedLineEdit(parent);
}

} // namespace

TextBox::TextBox(std::string name, QWidget* parent, TextBoxStyle style)
    : Control(std::move(name), createField(parent, style))
    , m_style(style)
{
}

std::string TextBox::Text() const
{
    if (MultiLine()) {
        QString text = static_cast<WrappedText&>(liveWidget()).toPlainText();
        text.replace(QChar('\n'), QStringLiteral("\r\n"));
        return qt::text(text);
    }
    return qt::text(static_cast<KeyedLineEdit&>(liveWidget()).text());
}

void TextBox::setText(const std::string& text)
{
    if (MultiLine()) {
        QString plain = qt::text(text);
        plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        static_cast<WrappedText&>(liveWidget()).setPlainText(plain);
        return;
    }
    static_cast<KeyedLineEdit&>(liveWidget()).setText(qt::text(text));
}

int TextBox::MaxLength() const noexcept
{
    if (MultiLine() || !widget())
        return 0;
    return static_cast<KeyedLineEdit*>(widget())->typingLimit;
}

void TextBox::setMaxLength(int length)
{
    if (length < 0)
        runtime::raise(runtime::ErrorKind::InvalidArgument, "negative MaxLength for " + Name());
    if (!MultiLine())
        static_cast<KeyedLineEdit&>(liveWidget()).typingLimit = length;
}

Alignment TextBox::Alignment() const noexcept
{
    if (!widget())
        return Alignment::Left;
    if (MultiLine())
        return static_cast<WrappedText*>(widget())->alignment;
    return static_cast<KeyedLineEdit*>(widget())->alignment;
}

void TextBox::setAlignment(toolkit::Alignment alignment)
{
    if (MultiLine()) {
        auto& field = static_cast<WrappedText&>(liveWidget());
        field.alignment = alignment;
        QTextOption option = field.document()->defaultTextOption();
        option.setAlignment(qtAlignment(alignment) & Qt::AlignHorizontal_Mask);
        field.document()->setDefaultTextOption(option);
        return;
    }
    auto& field = static_cast<KeyedLineEdit&>(liveWidget());
    field.alignment = alignment;
    field.setAlignment(qtAlignment(alignment));
}

bool TextBox::Locked() const noexcept
{
    if (MultiLine())
        return true;
    const auto* field = static_cast<KeyedLineEdit*>(widget());
    return field && field->isReadOnly();
}

void TextBox::setLocked(bool locked)
{
    if (!MultiLine())
        static_cast<KeyedLineEdit&>(liveWidget()).setReadOnly(locked);
}

void TextBox::onKeyPress(KeyPressHandler handler)
{
    if (!MultiLine())
        static_cast<KeyedLineEdit&>(liveWidget()).handler = std::move(handler);
}

void TextBox::SetFocus()
{
    liveWidget().setFocus(Qt::OtherFocusReason);
}

} // namespace toolkit

#include "toolkit/label.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPalette>

#include "toolkit/click_tracker.h"
#include "toolkit/handler.h"
#include "toolkit/qt_support.h"
#include "toolkit/units.h"

namespace toolkit {

namespace {

// Takes the clicks made on it, so that they do not fall through to the
// form's background.
class ClickableLabel final : public QLabel {
public:
    explicit ClickableLabel(QWidget* parent) : QLabel(parent) {}

    std::function<void()> clickHandler;
    Alignment alignment = Alignment::Left;

protected:
    void mousePressEvent(QMouseEvent* event) override { m_click.pressed(event); }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (m_click.released(event, rect()))
            callHandler(clickHandler);
    }

private:
    ClickTracker m_click;
};

ClickableLabel& label(QWidget& w)
{
    return static_cast<ClickableLabel&>(w);
}

Qt::Alignment qtAlignment(Alignment a)
{
    switch (a) {
    case Alignment::Right:
        return Qt::AlignRight | Qt::AlignTop;
    case Alignment::Center:
        return Qt::AlignHCenter | Qt::AlignTop;
    case Alignment::Left:
        break;
    }
    return Qt::AlignLeft | Qt::AlignTop;
}

} // namespace

Label::Label(std::string name, QWidget* parent)
    : Control(std::move(name), new ClickableLabel(parent))
{
    auto& l = label(liveWidget());
    l.setTextFormat(Qt::PlainText);
    l.setWordWrap(true);
    l.setAlignment(qtAlignment(Alignment::Left));
    applyColours();
}

std::string Label::Caption() const
{
    return qt::text(label(liveWidget()).text());
}

void Label::setCaption(const std::string& caption)
{
    label(liveWidget()).setText(qt::text(caption));
    fitIfAutoSized();
}

void Label::setForeColor(Colour colour)
{
    (void)resolveColour(colour);
    m_foreColor = colour;
    applyColours();
}

void Label::setBackColor(Colour colour)
{
    (void)resolveColour(colour);
    m_backColor = colour;
    applyColours();
}

void Label::setBackStyle(BackStyle style)
{
    m_backStyle = style;
    applyColours();
}

void Label::setAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    // A label that sizes itself grows sideways instead of wrapping.
    label(liveWidget()).setWordWrap(!autoSize);
    fitIfAutoSized();
}

Alignment Label::Alignment() const noexcept
{
    return widget() ? static_cast<ClickableLabel*>(widget())->alignment : Alignment::Left;
}

void Label::setAlignment(toolkit::Alignment alignment)
{
    auto& l = label(liveWidget());
    l.alignment = alignment;
    l.setAlignment(qtAlignment(alignment));
}

void Label::onClick(std::function<void()> handler)
{
    label(liveWidget()).clickHandler = std::move(handler);
}

void Label::setBuddy(const Control& field)
{
    label(liveWidget()).setBuddy(field.widget());
}

void Label::fontChanged()
{
    fitIfAutoSized();
}

void Label::applyColours()
{
    auto& l = label(liveWidget());
    QPalette palette = l.palette();
    palette.setColor(QPalette::WindowText, qt::colour(m_foreColor));
    palette.setColor(QPalette::Window, qt::colour(m_backColor));
    l.setPalette(palette);
    l.setAutoFillBackground(m_backStyle == BackStyle::Opaque);
}

void Label::fitIfAutoSized()
{
    if (!m_autoSize)
        return;
    auto& l = label(liveWidget());
    l.resize(l.sizeHint());
}

} // namespace toolkit

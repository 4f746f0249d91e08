// A single-line field's panel put down from a kept picture: on the window it
// gives the very pixels the widget style's own drawing gives, in every state
// a field takes, on any ground colour, after its text changed, and where the
// kept picture cannot be used (a widget beneath it, a ground that is no one
// colour) the style draws it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPalette>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "toolkit/field_panels.h"
#include "toolkit/label.h"
#include "toolkit/text_box.h"

namespace {

// A window whose client area is a plain ground, as a form's is, holding
// fields in a column.
class FieldWindow {
public:
    FieldWindow() : m_window(std::make_unique<QWidget>()), m_ground(new QWidget(m_window.get()))
    {
        m_ground->setAutoFillBackground(true);
        m_ground->setProperty(toolkit::kPlainGround, true);
        m_ground->setGeometry(0, 0, 320, 240);
        m_window->resize(320, 240);
    }

    QWidget& ground() { return *m_ground; }
    QWidget& window() { return *m_window; }

    toolkit::TextBox& addField(const std::string& text, QRect place)
    {
        m_fields.push_back(std::make_unique<toolkit::TextBox>("Text" + std::to_string(m_fields.size() + 1),
                                                              m_ground));
        toolkit::TextBox& field = *m_fields.back();
        field.widget()->setGeometry(place);
        field.setText(text);
        field.widget()->show();
        return field;
    }

    void show()
    {
        m_window->show();
        QApplication::setActiveWindow(m_window.get());
        QApplication::processEvents();
    }

    // What the window shows, repainted whole.
    QImage shown()
    {
        m_window->repaint();
        QApplication::processEvents();
        return m_window->screen()->grabWindow(m_window->winId()).toImage();
    }

    // What it shows with every field drawn by the application's style.
    QImage shownByTheStyle()
    {
        for (auto& field : m_fields)
            field->widget()->setStyle(QApplication::style());
        const QImage image = shown();
        for (auto& field : m_fields)
            field->widget()->setStyle(toolkit::fieldStyle());
        return image;
    }

private:
    std::unique_ptr<QWidget> m_window;
    QWidget* m_ground;
    std::vector<std::unique_ptr<toolkit::TextBox>> m_fields;
};

void expectSamePixels(const QImage& shown, const QImage& byTheStyle, const std::string& what)
{
    ASSERT_EQ(shown.size(), byTheStyle.size()) << what;
    const QImage expected = byTheStyle.convertToFormat(shown.format());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), expected.pixel(x, y)) << what << " at " << x << "," << y;
}

struct Look {
    const char* name;
    std::function<void(FieldWindow&, toolkit::TextBox&)> apply;
};

TEST(FieldPanelTest, KeptPanelsShowWhatTheStyleDrawsInEveryState)
{
    ASSERT_NE(toolkit::fieldStyle(), nullptr) << "the tests run with the Fusion style";
    const std::vector<Look> looks{
        {"plain", [](FieldWindow&, toolkit::TextBox&) {}},
        {"focused", [](FieldWindow&, toolkit::TextBox& field) { field.SetFocus(); }},
        {"disabled", [](FieldWindow&, toolkit::TextBox& field) { field.widget()->setEnabled(false); }},
        {"locked", [](FieldWindow&, toolkit::TextBox& field) { field.setLocked(true); }},
        {"right-aligned", [](FieldWindow&, toolkit::TextBox& field) { field.setAlignment(toolkit::Alignment::Right); }},
        {"own base colour",
         [](FieldWindow&, toolkit::TextBox& field) {
             QPalette palette = field.widget()->palette();
             palette.setColor(QPalette::Base, QColor(255, 255, 200));
             field.widget()->setPalette(palette);
         }},
        {"dark ground",
         [](FieldWindow& window, toolkit::TextBox&) {
             QPalette palette = window.ground().palette();
             palette.setColor(QPalette::Window, QColor(20, 40, 120));
             window.ground().setPalette(palette);
         }},
        {"inactive window",
         [](FieldWindow&, toolkit::TextBox& field) {
             // Its palette's inactive colours, as a window behind another.
             QPalette palette = field.widget()->palette();
             palette.setColor(QPalette::Inactive, QPalette::Base, QColor(230, 230, 255));
             field.widget()->setPalette(palette);
             QApplication::setActiveWindow(nullptr);
         }},
    };
    for (const Look& look : looks) {
        FieldWindow window;
        toolkit::TextBox& first = window.addField("12,5", {10, 10, 120, 22});
        window.addField("Ом", {10, 40, 49, 25});
        window.addField("", {140, 10, 31, 19});
        look.apply(window, first);
        window.show();
        expectSamePixels(window.shown(), window.shownByTheStyle(), look.name);
        // Drawn again from the kept pictures, with new texts.
        first.setText("0,0123456");
        expectSamePixels(window.shown(), window.shownByTheStyle(), std::string(look.name) + ", new text");
    }
}

TEST(FieldPanelTest, WhereTheGroundIsNotOneColourTheStyleDrawsThePanel)
{
    {
        // A label of its own colour beneath the field's corner.
        FieldWindow window;
        toolkit::Label label("Label1", &window.ground());
        label.widget()->setGeometry(0, 5, 140, 17);
        label.setCaption("Волновое сопротивление");
        label.setBackStyle(toolkit::BackStyle::Opaque);
        label.setBackColor(0x00FFFF);
        label.widget()->show();
        window.addField("75", {100, 10, 49, 25});
        window.show();
        expectSamePixels(window.shown(), window.shownByTheStyle(), "a label beneath");
    }
    {
        FieldWindow window;
        QPalette palette = window.ground().palette();
        QLinearGradient gradient(0, 0, 0, 240);
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, Qt::darkGreen);
        palette.setBrush(QPalette::Window, gradient);
        window.ground().setPalette(palette);
        window.addField("75", {10, 100, 49, 25});
        window.show();
        expectSamePixels(window.shown(), window.shownByTheStyle(), "a gradient ground");
    }
    {
        FieldWindow window;
        QPalette palette = window.ground().palette();
        palette.setColor(QPalette::Window, QColor(255, 0, 0, 128));
        window.ground().setPalette(palette);
        window.addField("75", {10, 100, 49, 25});
        window.show();
        expectSamePixels(window.shown(), window.shownByTheStyle(), "a translucent ground");
    }
}

} // namespace

#include "calculator/windows/about_window.h"

#include <QIcon>

#include "calculator/windows/main_window.h"
#include "calculator/windows/program_icon.h"
#include "toolkit/label.h"
#include "toolkit/text_box.h"

namespace calculator {

toolkit::FormInstance<Form2> Form2Window;

namespace {

// The wording is the program's own, its spelling included.
constexpr const char* kUsageText =
    "     Программа предназначена для пересчета разных величин, характеризующих отражения в линии. "
    "Пересчет начинается после нажатия клавиши 'ENTER' при вводе параметра. При вводе сопротивления "
    "нагрузки расситываются коэффициенты и фазовый угол, при вводе коэффициента рассчитываются другие "
    "коэффициенты и параметры нагрузки, при вводе фазового угла рассчитывается сопротивление.";

// Where the window opens, from the main window's outer top-left corner.
constexpr int kOffsetLeft = 1000;
constexpr int kOffsetTop = 500;

} // namespace

Form2::Form2()
{
    setCaption("");
    setIcon(programIcon());
    setBorderStyle(toolkit::BorderStyle::ToolWindow);
    setShowInTaskbar(false);
    setBackColor(toolkit::SystemDesktop);
    setClientSize(4575, 3120);

    toolkit::Label& title = addLabel("Label11", 480, 120, 3735, 495);
    title.setFont({"Verdana", 21.75, false, true, false, false, toolkit::CyrillicCharset});
    title.setForeColor(0x000000FF);
    title.setBackColor(toolkit::SystemDesktop);
    title.setCaption("Velmora  v. 1.0");
    title.setTabIndex(0);

    toolkit::Label& author = addLabel("Label1", 840, 840, 3015, 255);
    author.setFont({"Tahoma", 8.25, false, false, false, false, toolkit::CyrillicCharset});
    author.setForeColor(0x00800000);
    author.setBackColor(toolkit::SystemDesktop);
    author.setAlignment(toolkit::Alignment::Center);
    author.setCaption("Автор: Velmora");
    author.setTabIndex(1);

    m_text1 = &addTextBox("Text1", 120, 1320, 4335, 1695, toolkit::TextBoxStyle::MultiLineReadOnly);
    m_text1->setTabIndex(2);
}

void Form2::Form_Load()
{
    Show();
    m_text1->setText(kUsageText);
    Forma& main = FormaWindow();
    setLeft(main.Left() + kOffsetLeft);
    setTop(main.Top() + kOffsetTop);
}

void Form2::Form_Click()
{
    Unload();
}

} // namespace calculator

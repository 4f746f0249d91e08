// Shows a small form in the designed fonts: Cyrillic labels, the ohm and
// degree signs in the symbol font's stand-in, a line, a list and fields.
// With a file name as argument it writes a picture of the form and quits.
#include <QPixmap>
#include <QTimer>
#include <QWidget>
#include <string>

#include "toolkit/application.h"
#include "toolkit/combo_box.h"
#include "toolkit/form.h"
#include "toolkit/label.h"
#include "toolkit/line.h"
#include "toolkit/menu_item.h"

namespace {

// Given to the form and to the labels that keep a background, so that their rectangles do not
// stand out.
const runtime::Colour Lilac = runtime::rgb(192, 192, 255);

toolkit::Font symbolFont()
{
    return {.name = "Symbol", .size = 12, .bold = true, .charset = toolkit::SymbolCharset};
}

class DemoForm : public toolkit::Form {
public:
    DemoForm()
    {
        setCaption("РАСЧЕТ ПАРАМЕТРОВ ОТРАЖЕНИЯ В ЛИНИИ");
        // Positions and sizes are in twips: at 96 dpi, 15 to the pixel, the width of 6090 is 406
        // pixels.
        setClientSize(6090, 2400);
        setBackColor(Lilac);
        addMenuItem("q", "Выход").onClick([this] { Unload(); });
        addMenuItem("w", " ?");

        auto& caption = addLabel("Label8", 960, 310, 3255, 255);
        caption.setCaption("волновое сопротивление линии");
        caption.setFont({.name = "MS Sans Serif", .size = 9.75, .charset = toolkit::CyrillicCharset});
        caption.setBackColor(Lilac);

        auto& list = addComboBox("Combo1", 4440, 240, 1170, 420);
        list.setFont(symbolFont());
        for (int ohms : {50, 75, 100, 150, 300})
            list.AddItem(std::to_string(ohms) + " Ω", ohms);
        // Comes after the loop, so that the list has entries when the first is chosen.
        list.setListIndex(0);

        auto& field = addTextBox("Text1", 1680, 1320, 830, 405);
        field.setFont(symbolFont());
        field.setAlignment(toolkit::Alignment::Right);
        field.setText("50");
        auto& ohm = addLabel("Label1", 2600, 1360, 255, 255);
        ohm.setFont(symbolFont());
        ohm.setBackColor(Lilac);
        ohm.setCaption("Ω");

        auto& phase = addTextBox("Text7", 4560, 1320, 660, 405);
        phase.setFont(symbolFont());
        phase.setAlignment(toolkit::Alignment::Right);
        phase.setText("-45");
        auto& degree = addLabel("Label3", 5230, 1350, 135, 255);
        degree.setFont(symbolFont());
        degree.setBackColor(Lilac);
        degree.setCaption("°");

        auto& title = addLabel("Label11", 360, 1900, 3735, 495);
        title.setFont({.name = "Verdana", .size = 21.75, .italic = true, .charset = toolkit::CyrillicCharset});
        title.setForeColor(runtime::rgb(255, 0, 0));
        // The title reaches x = 360 + 3735 = 4095 and the author label starts at 3960, on
        // overlapping heights. With transparent backgrounds neither rectangle hides the other's
        // text.
        title.setBackStyle(toolkit::BackStyle::Transparent);
        title.setCaption("Velmora  v. 1.0");

        auto& author = addLabel("Label2", 3960, 2040, 2000, 255);
        author.setFont({.name = "Tahoma", .size = 8.25, .charset = toolkit::CyrillicCharset});
        author.setForeColor(runtime::rgb(0, 0, 128));
        author.setBackStyle(toolkit::BackStyle::Transparent);
        author.setAlignment(toolkit::Alignment::Center);
        author.setCaption("автор: инженер");

        // Runs 30 twips past the client width of 6090, so the line reaches the right edge. The
        // vertical Line2 starts on it at y = 1080.
        addLine("Line1", 0, 1080, 6120, 1080);
        addLine("Line2", 3960, 1080, 3960, 1800);
    }
};

// The form itself is made at the first Demo() call, not during static initialisation, when there
// would be no application object for its widgets yet.
toolkit::FormInstance<DemoForm> Demo;

} // namespace

int main(int argc, char** argv)
{
    // Must come before the first Demo(), because Qt widgets need an existing application object.
    toolkit::Application app(argc, argv);
    Demo().Show();
    if (argc > 1) {
        const QString path = QString::fromLocal8Bit(argv[1]);
        // The timer can fire only once app.run() handles events; the 200 ms give the form time to
        // appear. The path is captured by value because the local variable is gone by then.
        QTimer::singleShot(200, [path] {
            Demo().widget()->grab().save(path);
            // Follows the grab because unloading destroys the window, and a later Demo() would
            // make a new form.
            Demo.Unload();
        });
    }
    return app.run();
}

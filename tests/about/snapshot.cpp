// Shows the About box and writes a picture of its window to the file named
// on the command line (about.png when none is), then closes it.
#include <QApplication>
#include <QTimer>

#include "chart/about/about_box.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QString path = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("about.png");
    int status = 1;
    QTimer::singleShot(500, [&] {
        if (chart::Form1* box = chart::AboutBox().ifLoaded()) {
            status = box->widget()->grab().save(path) ? 0 : 1;
            box->Unload();
        }
    });
    chart::ShowAboutBox();
    return status;
}

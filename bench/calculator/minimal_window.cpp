// The floor for the calculator's start-up: the least Qt Widgets program
// with the main window's kinds of controls (seven text fields and a list),
// shown once and left running until it is closed.
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("velmora-floor"));
    window.setFixedSize(406, 314);
    for (int i = 0; i < 7; ++i) {
        auto* field = new QLineEdit(QString::number(i), &window);
        field->setGeometry(110 + 60 * (i % 3), 90 + 40 * (i / 3), 55, 27);
    }
    auto* list = new QComboBox(&window);
    list->addItems({QStringLiteral("50 Ω"), QStringLiteral("75 Ω"), QStringLiteral("100 Ω"),
                    QStringLiteral("150 Ω"), QStringLiteral("300 Ω")});
    list->setGeometry(296, 16, 78, 28);
    window.show();
    return QApplication::exec();
}

// The floor for the calculator's start-up: the least Qt Widgets program that
// shows what velmora shows when it starts, written as any Qt program would.
// First a chart window (a picture of a framed plot with its value texts and
// one curve), then the main window with a menu bar, seven text fields and a
// list in the bold field font, eighteen labels in the window's and the
// caption's fonts, two lines and a running 10 ms timer; both windows carry
// the program's icon from the same seven renderings, decoded by the build as
// velmora's are. The main window is the one whose first frame is timed.
// With --bare it shows only an empty window of the main window's size: the
// least any Qt Widgets program costs.
#include <cmath>
#include <cstring>

#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QResource>
#include <QString>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

namespace {

// The renderings are premultiplied pixels in an uncompressed resource,
// wrapped in place.
QIcon programIcon()
{
    QIcon icon;
    for (const int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QResource resource(QStringLiteral(":/velmora/icons/%1x%1/velmora.argb").arg(size));
        const QByteArray bytes = resource.uncompressedData();
        if (bytes.size() != qsizetype{4} * size * size)
            continue;
        const QImage pixels(reinterpret_cast<const uchar*>(bytes.constData()), size, size, 4 * size,
                            QImage::Format_ARGB32_Premultiplied);
        icon.addPixmap(QPixmap::fromImage(pixels));
    }
    return icon;
}

QFont fieldFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(12);
    font.setBold(true);
    return font;
}

// A plot drawn once into a picture when the widget is sized and copied on
// each paint, as a chart control keeps its drawing.
class Chart final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void resizeEvent(QResizeEvent*) override
    {
        m_picture = QImage(size(), QImage::Format_RGB32);
        m_picture.fill(Qt::white);
        QPainter painter(&m_picture);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(11);
        painter.setFont(font);
        const QRect plot(40, 8, width() - 56, height() - 40);
        painter.drawRect(plot);
        for (int i = 0; i <= 4; ++i) {
            const int x = plot.left() + plot.width() * i / 4;
            painter.drawLine(x, plot.bottom(), x, plot.bottom() + 4);
            painter.drawText(x - 12, plot.bottom() + 16, QString::number(i, 'f', 2));
        }
        for (int i = 0; i <= 2; ++i) {
            const int y = plot.bottom() - plot.height() * i / 2;
            painter.drawLine(plot.left() - 4, y, plot.left(), y);
            painter.drawText(plot.left() - 14, y + 4, QString::number(i));
        }
        painter.drawText(plot.right() - 8, plot.bottom() + 30, QStringLiteral("L"));
        painter.drawText(4, plot.top() + 10, QStringLiteral("U"));
        QPolygonF curve;
        for (int column = 0; column < plot.width(); ++column) {
            const double x = -4 * M_PI + 8 * M_PI * column / plot.width();
            const double u = std::sqrt(1 + 2 * 0.5 * std::cos(x) + 0.25);
            curve << QPointF(plot.left() + column, plot.bottom() - u / 2 * plot.height());
        }
        painter.setPen(Qt::red);
        painter.drawPolyline(curve);
    }

    void paintEvent(QPaintEvent*) override { QPainter(this).drawImage(0, 0, m_picture); }

private:
    QImage m_picture;
};

void addLabels(QWidget& window)
{
    QFont caption(QStringLiteral("Liberation Sans"));
    caption.setPointSizeF(9.75);
    const char* const texts[] = {"волновое сопротивление линии", "комплексное сопротивление нагрузки",
                                 "активная", "составляющая", "Ω", "реактивная", "составляющая", "Ω",
                                 "коэффициент стоячей волны", "коэффициент бегущей волны",
                                 "коэффициент отражения по", "напряжению", "коэффициент отражения по",
                                 "мощности", "фаза", "коэффициента", "отражения", "°"};
    int row = 0;
    for (const char* text : texts) {
        auto* label = new QLabel(QString::fromUtf8(text), &window);
        if (row < 2)
            label->setFont(caption);
        else if (label->text().size() == 1)
            label->setFont(fieldFont());
        label->setGeometry(24 + 150 * (row % 2), 20 + 16 * (row / 2), 145, 17);
        ++row;
    }
}

void addFields(QWidget& window)
{
    for (int i = 0; i < 7; ++i) {
        auto* field = new QLineEdit(QString::number(i), &window);
        field->setFont(fieldFont());
        field->setAlignment(Qt::AlignRight);
        field->setMaxLength(5);
        field->setGeometry(110 + 60 * (i % 3), 170 + 40 * (i / 3), 55, 27);
    }
    auto* list = new QComboBox(&window);
    list->setFont(fieldFont());
    list->addItems({QStringLiteral("50 Ω"), QStringLiteral("75 Ω"), QStringLiteral("100 Ω"),
                    QStringLiteral("150 Ω"), QStringLiteral("300 Ω")});
    list->setGeometry(296, 16, 78, 28);
}

void addLines(QWidget& window)
{
    auto* across = new QFrame(&window);
    across->setFrameShape(QFrame::HLine);
    across->setGeometry(0, 127, 408, 2);
    auto* down = new QFrame(&window);
    down->setFrameShape(QFrame::VLine);
    down->setGeometry(263, 128, 2, 184);
}

void addMenu(QWidget& window, QVBoxLayout& layout)
{
    auto* menuBar = new QMenuBar(&window);
    menuBar->addAction(QStringLiteral("Выход"));
    QMenu* view = menuBar->addMenu(QStringLiteral("Вид"));
    view->addAction(QStringLiteral("Линия и потери"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+L")));
    view->addAction(QStringLiteral("Круговая диаграмма"))->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    menuBar->addAction(QStringLiteral(" ?"));
    layout.setMenuBar(menuBar);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    if (argc > 1 && std::strcmp(argv[1], "--bare") == 0) {
        QWidget bare;
        bare.setWindowTitle(QStringLiteral("velmora-bare"));
        bare.setFixedSize(406, 334);
        bare.move(185, 97);
        bare.show();
        return QApplication::exec();
    }
    const QIcon icon = programIcon();

    QWidget plotWindow;
    plotWindow.setWindowTitle(QStringLiteral("velmora-floor chart"));
    plotWindow.setWindowIcon(icon);
    plotWindow.setFixedSize(406, 122);
    plotWindow.move(185, 413);
    auto* chart = new Chart(&plotWindow);
    chart->setGeometry(0, 0, 406, 122);
    plotWindow.show();

    QWidget window;
    window.setWindowTitle(QStringLiteral("velmora-floor"));
    window.setWindowIcon(icon);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* client = new QWidget(&window);
    client->setFixedSize(406, 314);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, QColor(192, 192, 255));
    client->setPalette(palette);
    layout->addWidget(client);
    addMenu(window, *layout);
    addLabels(*client);
    addFields(*client);
    addLines(*client);
    QTimer dock;
    dock.start(10);
    window.move(185, 97);
    window.show();
    return QApplication::exec();
}

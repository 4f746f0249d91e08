// Build step: turns one rendering of the program icon from PNG into the
// premultiplied pixels a window icon is made of, so that the program
// starts without inflating and unfiltering every size of its icon.
//
//   velmora_icon_pixels <rendering.png> <pixels.argb>
//
// The output holds the rows top to bottom, one premultiplied 32-bit ARGB word
// per pixel in the machine's byte order, nothing else: the rendering's size
// is its folder's name. Qt keeps a window icon's pixels in just this form,
// so the program converts nothing; the tool comes from the same build as
// the program, so the byte order is the program's.
#include <cstdio>

#include <QFile>
#include <QImage>
#include <QString>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: velmora_icon_pixels <rendering.png> <pixels.argb>\n", stderr);
        return 2;
    }
    const QString input = QString::fromLocal8Bit(argv[1]);
    const QImage rendering(input);
    if (rendering.isNull() || rendering.width() != rendering.height()) {
        std::fprintf(stderr, "velmora_icon_pixels: %s is no square picture\n", argv[1]);
        return 1;
    }
    const QImage pixels = rendering.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QFile output(QString::fromLocal8Bit(argv[2]));
    if (!output.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        std::fprintf(stderr, "velmora_icon_pixels: cannot write %s\n", argv[2]);
        return 1;
    }
    const qsizetype rowBytes = qsizetype{4} * pixels.width();
    for (int row = 0; row < pixels.height(); ++row)
        if (output.write(reinterpret_cast<const char*>(pixels.constScanLine(row)), rowBytes) != rowBytes) {
            std::fprintf(stderr, "velmora_icon_pixels: cannot write %s\n", argv[2]);
            return 1;
        }
    return output.flush() ? 0 : 1;
}

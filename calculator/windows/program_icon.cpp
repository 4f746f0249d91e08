#include "calculator/windows/program_icon.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QResource>
#include <QString>

namespace calculator {

namespace {

constexpr int kRenderingSizes[] = {16, 24, 32, 48, 64, 128, 256};

void releaseBytes(void* bytes)
{
    delete static_cast<QByteArray*>(bytes);
}

// One rendering from the pixels the build made of its PNG. Decoding the
// seven PNGs took a few milliseconds of every start, and the window manager
// is handed every size at once, so none of them could wait. The resource is
// stored uncompressed, so the picture is read in place.
QPixmap rendering(int size)
{
    const QResource resource(QStringLiteral(":/velmora/icons/%1x%1/velmora.argb").arg(size));
    auto* bytes = new QByteArray(resource.uncompressedData());
    const qsizetype rowBytes = qsizetype{4} * size;
    if (bytes->size() != rowBytes * size) {
        delete bytes;
        return {};
    }
    const QImage pixels(reinterpret_cast<const uchar*>(bytes->constData()), size, size, rowBytes,
                        QImage::Format_ARGB32_Premultiplied, releaseBytes, bytes);
    return QPixmap::fromImage(pixels);
}

} // namespace

// Every window and message box carries the same icon, so they share one: its
// renderings are loaded and converted for the window manager once instead of
// once per window, which showed in the start-up time. It is kept for the life
// of the program.
QIcon programIcon()
{
    static const QIcon* const shared = [] {
        auto* icon = new QIcon;
        for (const int size : kRenderingSizes)
            if (const QPixmap pixmap = rendering(size); !pixmap.isNull())
                icon->addPixmap(pixmap);
        return icon;
    }();
    return *shared;
}

} // namespace calculator

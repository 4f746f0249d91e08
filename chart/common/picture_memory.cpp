#include "chart/common/picture_memory.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "runtime/error.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace chart {

namespace {

// A curve is drawn a column at a time, so its steep parts step from one
// scan line to the next: with small pages that is a new page for almost
// every pixel, and the address translation then costs more than the pixel.
// Large images therefore ask the system for huge pages where it has them.
constexpr std::size_t kHugePage = std::size_t{2} << 20;

// Where the pixels start inside a page. The window shows the picture by
// copying it into its backing store a scan line at a time, and memcpy runs
// about ten times slower when the destination lies 16 bytes past the source
// modulo the page size: a picture starting on a page boundary copied into a
// backing store from malloc, whose blocks start 16 bytes into a page, cost
// ten copies per frame. Half a page away from the boundary keeps the
// distance large to backing stores at or just after a page boundary (shared
// memory, malloc).
constexpr std::size_t kPixelOffset = 2048;
constexpr std::size_t kPage = 4096;

void ReleasePicture(void* buffer)
{
    std::free(buffer);
}

std::size_t roundedUp(std::size_t bytes, std::size_t unit)
{
    return (bytes + unit - 1) / unit * unit;
}

QImage PictureImage(int width, int height)
{
    const std::size_t bytesPerLine = static_cast<std::size_t>(width) * sizeof(QRgb);
    const std::size_t bytes = bytesPerLine * static_cast<std::size_t>(height);
    const bool huge = bytes >= kHugePage;
    const std::size_t alignment = huge ? kHugePage : kPage;
    const std::size_t reserved = roundedUp(bytes + kPixelOffset, alignment);
    if (void* buffer = std::aligned_alloc(alignment, reserved)) {
#ifdef MADV_HUGEPAGE
        if (huge)
            madvise(buffer, reserved, MADV_HUGEPAGE);
#endif
        QImage image(static_cast<uchar*>(buffer) + kPixelOffset, width, height,
                     static_cast<qsizetype>(bytesPerLine), QImage::Format_RGB32, ReleasePicture, buffer);
        if (!image.isNull())
            return image;
        std::free(buffer);
    }
    return QImage(width, height, QImage::Format_RGB32);
}

[[noreturn]] void PictureTooLarge(int width, int height)
{
    runtime::raise(runtime::ErrorKind::OutOfMemory, "no room for a picture of " + std::to_string(width) + " x "
                                                        + std::to_string(height) + " pixels");
}

} // namespace

QImage NewPicture(int width, int height)
{
    QImage picture = PictureImage(width, height);
    if (picture.isNull())
        PictureTooLarge(width, height);
    return picture;
}

QImage OwnPicture(const QImage& image, bool keepPixels)
{
    QImage own = NewPicture(image.width(), image.height());
    if (keepPixels) {
        const auto rowBytes = static_cast<std::size_t>(image.width()) * sizeof(QRgb);
        for (int row = 0; row < image.height(); ++row)
            std::memcpy(own.scanLine(row), image.constScanLine(row), rowBytes);
    }
    return own;
}

void CopyPixels(const QImage& from, QImage& to, int left, int top, int width, int height)
{
    const auto pixelBytes = static_cast<std::size_t>(to.depth() / 8);
    const auto bytes = static_cast<std::size_t>(width) * pixelBytes;
    const auto offset = static_cast<std::size_t>(left) * pixelBytes;
    for (int row = top; row < top + height; ++row)
        std::memcpy(to.scanLine(row) + offset, from.constScanLine(row) + offset, bytes);
}

void CopyPicture(const QImage& from, QImage& to)
{
    const auto rowBytes = static_cast<std::size_t>(to.bytesPerLine());
    for (int row = 0; row < to.height(); ++row)
        std::memcpy(to.scanLine(row), from.constScanLine(row), rowBytes);
}

} // namespace chart

#include "chart/about/resources.h"

#include <array>
#include <cstdint>

#include "chart/tarvic_graphics.h"

namespace chart {
namespace {

using GuidBlock = std::array<unsigned char, 20>;

// A GUID in its binary layout: the first three fields little-endian, the
// last eight bytes as they stand.
constexpr GuidBlock IidResource(const automation::Guid& guid)
{
    GuidBlock block{};
    block[0] = 16;
    for (int i = 0; i < 4; ++i)
        block[static_cast<std::size_t>(4 + i)] = static_cast<unsigned char>(guid.data1 >> (8 * i));
    for (int i = 0; i < 2; ++i) {
        block[static_cast<std::size_t>(8 + i)] = static_cast<unsigned char>(guid.data2 >> (8 * i));
        block[static_cast<std::size_t>(10 + i)] = static_cast<unsigned char>(guid.data3 >> (8 * i));
    }
    for (std::size_t i = 0; i < 8; ++i)
        block[12 + i] = guid.data4[i];
    return block;
}

constexpr GuidBlock kGraphicsDualIid = IidResource(tarvic::IID_GraphicsDual);
constexpr GuidBlock kGraphicsEventsIid = IidResource(tarvic::IID_GraphicsEvents);
constexpr GuidBlock kGraphicIid = IidResource(tarvic::IID_Graphic);
constexpr GuidBlock kAxisXIid = IidResource(tarvic::IID_AxisX);
constexpr GuidBlock kAxisYIid = IidResource(tarvic::IID_AxisY);
constexpr GuidBlock kSmithChartDualIid = IidResource(tarvic::IID_SmithChartDual);
constexpr GuidBlock kSmithChartEventsIid = IidResource(tarvic::IID_SmithChartEvents);

constexpr unsigned char kVersion[] = {'1', '.', '0'};

// The toolbox picture: a white plot with black axes on the left and at the
// bottom and a red wave across it.
constexpr int kBitmapWidth = 16;
constexpr int kBitmapHeight = 15;
constexpr std::size_t kRowBytes = kBitmapWidth * 3;  // already a multiple of 4
constexpr std::size_t kHeaderBytes = 14 + 40;
constexpr std::size_t kBitmapBytes = kHeaderBytes + kRowBytes * kBitmapHeight;

using Bitmap = std::array<unsigned char, kBitmapBytes>;

constexpr void PutLittleEndian(Bitmap& bytes, std::size_t at, std::uint32_t value, int count)
{
    for (int i = 0; i < count; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value >> (8 * i));
}

// Row (from the top) of the wave in each column.
constexpr std::array<int, kBitmapWidth> kWaveRows = {7, 5, 3, 2, 2, 3, 5, 7, 9, 11, 12, 12, 11, 9, 7, 5};

constexpr Bitmap ToolboxBitmap()
{
    Bitmap bytes{};
    bytes[0] = 'B';
    bytes[1] = 'M';
    PutLittleEndian(bytes, 2, kBitmapBytes, 4);
    PutLittleEndian(bytes, 10, kHeaderBytes, 4);
    PutLittleEndian(bytes, 14, 40, 4);
    PutLittleEndian(bytes, 18, kBitmapWidth, 4);
    PutLittleEndian(bytes, 22, kBitmapHeight, 4);  // positive: rows stored bottom-up
    PutLittleEndian(bytes, 26, 1, 2);              // planes
    PutLittleEndian(bytes, 28, 24, 2);             // bits per pixel
    PutLittleEndian(bytes, 34, kRowBytes * kBitmapHeight, 4);
    for (int row = 0; row < kBitmapHeight; ++row) {
        for (int column = 0; column < kBitmapWidth; ++column) {
            unsigned char blue = 255, green = 255, red = 255;
            if (column == 1 || row == kBitmapHeight - 2) {
                blue = green = red = 0;
            } else if (kWaveRows[static_cast<std::size_t>(column)] == row) {
                blue = green = 0;
            }
            const std::size_t at = kHeaderBytes + static_cast<std::size_t>(kBitmapHeight - 1 - row) * kRowBytes +
                                   static_cast<std::size_t>(column) * 3;
            bytes[at] = blue;
            bytes[at + 1] = green;
            bytes[at + 2] = red;
        }
    }
    return bytes;
}

constexpr Bitmap kToolboxBitmap = ToolboxBitmap();

template <std::size_t N>
const unsigned char* Found(const std::array<unsigned char, N>& bytes, std::size_t* size)
{
    *size = N;
    return bytes.data();
}

} // namespace
} // namespace chart

extern "C" const unsigned char* TarvicResource(int id, std::size_t* size)
{
    using namespace chart;
    std::size_t ignored = 0;
    if (!size)
        size = &ignored;
    switch (id) {
    case kResourceVersion:
        *size = sizeof kVersion;
        return kVersion;
    case kResourceIidGraphicsDual:
        return Found(kGraphicsDualIid, size);
    case kResourceIidGraphicsEvents:
        return Found(kGraphicsEventsIid, size);
    case kResourceIidGraphic:
        return Found(kGraphicIid, size);
    case kResourceIidAxisX:
        return Found(kAxisXIid, size);
    case kResourceIidAxisY:
        return Found(kAxisYIid, size);
    case kResourceIidSmithChartDual:
        return Found(kSmithChartDualIid, size);
    case kResourceIidSmithChartEvents:
        return Found(kSmithChartEventsIid, size);
    case kResourceToolboxBitmap:
        return Found(kToolboxBitmap, size);
    default:
        *size = 0;
        return nullptr;
    }
}

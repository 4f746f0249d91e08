#pragma once
// The library's resources: one block per published interface identifier
// (a 4-byte little-endian length 16, then the GUID's 16 bytes), the 16 x 15
// 24-bit toolbox bitmap (a BMP file) and the version.

#include <cstddef>

namespace chart {

inline constexpr int kResourceVersion = 1;  // the text "1.0"
inline constexpr int kResourceIidGraphicsDual = 101;
inline constexpr int kResourceIidGraphicsEvents = 102;
inline constexpr int kResourceIidGraphic = 103;
inline constexpr int kResourceIidAxisX = 104;
inline constexpr int kResourceIidAxisY = 105;
inline constexpr int kResourceIidSmithChartDual = 106;
inline constexpr int kResourceIidSmithChartEvents = 107;
inline constexpr int kResourceToolboxBitmap = 30000;

} // namespace chart

// The bytes of resource id, with their count in *size; null (and *size 0)
// for an id the library does not carry. Exported so that a host can read
// the resources after loading the library.
extern "C" __attribute__((visibility("default"))) const unsigned char* TarvicResource(int id, std::size_t* size);

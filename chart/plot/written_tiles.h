#pragma once
// Which tiles of a picture were written since it last showed its kept
// background, so that putting the background back copies those alone: a
// chart whose curves cross a part of a large picture then costs that part,
// not a copy of the whole.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace chart {

// Tiles of 2^ColumnBits columns by 2^RowBits rows.
template <int ColumnBits, int RowBits>
class TileGrid {
public:
    static constexpr int kColumnBits = ColumnBits;
    static constexpr int kRowBits = RowBits;

    // Nothing written, on a picture of this size.
    void reset(int width, int height)
    {
        m_width = std::max(width, 0);
        m_height = std::max(height, 0);
        m_columns = (m_width + (1 << kColumnBits) - 1) >> kColumnBits;
        m_rows = (m_height + (1 << kRowBits) - 1) >> kRowBits;
        m_tiles.assign(static_cast<std::size_t>(m_columns) * static_cast<std::size_t>(m_rows), 0);
    }
    // A pixel inside the picture.
    void mark(std::int64_t x, std::int64_t y) noexcept
    {
        m_tiles[static_cast<std::size_t>((y >> kRowBits) * m_columns + (x >> kColumnBits))] = 1;
    }
    // The pixels from (left, top) to (right, bottom) inclusive, clipped to
    // the picture.
    void mark(double left, double top, double right, double bottom) noexcept
    {
        if (!(left <= right && top <= bottom) || right < 0 || bottom < 0 || left >= m_width || top >= m_height)
            return;
        const int firstColumn = static_cast<int>(std::max(left, 0.0)) >> kColumnBits;
        const int lastColumn = static_cast<int>(std::min(right, m_width - 1.0)) >> kColumnBits;
        const int firstRow = static_cast<int>(std::max(top, 0.0)) >> kRowBits;
        const int lastRow = static_cast<int>(std::min(bottom, m_height - 1.0)) >> kRowBits;
        for (int row = firstRow; row <= lastRow; ++row)
            std::fill_n(m_tiles.begin() + row * m_columns + firstColumn, lastColumn - firstColumn + 1, 1);
    }
    // Calls copy(left, top, width, height) for each run of written tiles
    // along a tile row, in pixels clipped to the picture.
    template <typename Copy>
    void forEachRun(Copy&& copy) const
    {
        for (int row = 0; row < m_rows; ++row) {
            const std::uint8_t* tiles = m_tiles.data() + static_cast<std::size_t>(row) * static_cast<std::size_t>(m_columns);
            for (int column = 0; column < m_columns;) {
                if (tiles[column] == 0) {
                    ++column;
                    continue;
                }
                const int first = column;
                while (column < m_columns && tiles[column] != 0)
                    ++column;
                const int left = first << kColumnBits;
                const int top = row << kRowBits;
                copy(left, top, std::min(column << kColumnBits, m_width) - left,
                     std::min((row + 1) << kRowBits, m_height) - top);
            }
        }
    }

private:
    int m_width = 0;
    int m_height = 0;
    int m_columns = 0;
    int m_rows = 0;
    std::vector<std::uint8_t> m_tiles;
};

// 64 columns by 16 rows: a tile row's span is a few cache lines wide, and a
// chart's straight runs and texts fill most of the tiles they cross.
using WrittenTiles = TileGrid<6, 4>;

} // namespace chart

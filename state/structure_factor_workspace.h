// The shell tables laid out for the factorised S(k) sum, and its scratch:
// made from the tables when they are set up (analysis/k_shells.h) and kept
// in the state record, so that a sample allocates nothing and a reset of
// the record clears them with the tables.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

// Pairs whose cosines are formed together.
inline constexpr std::size_t SkPairBlock = 64;
// Sums formed together along nx: one AVX-512 register, two AVX2 or four
// SSE2 registers.
inline constexpr std::size_t SkLanes = 8;
// Rows whose sums are formed together: each pair's x cosines are loaded
// once for all of them, and eight independent sums hide the latency of the
// additions.
inline constexpr std::size_t SkTileRows = 8;

// The k-points of one (ny, nz) take the slots nx = 0 ... length - 1 of a
// row, length being one more than the largest nx listed there.
struct SkRow {
  std::size_t ny;
  std::size_t nz;
  std::size_t length;
};

// Rows of similar length summed together, padded with the scratch row.
struct SkTile {
  std::array<std::size_t, SkTileRows> row;
  std::size_t length;  // of the longest row
};

struct StructureFactorWorkspace {
  // Layout. Row r of the sums holds the k-points of rows[r], nx at offset
  // r * row_width + nx; the scratch row follows the last.
  std::size_t width = 1;      // indices n = 0 ... max index
  std::size_t row_width = 0;  // width rounded up to whole lane groups
  std::vector<SkRow> rows;
  std::vector<SkTile> tiles;
  std::vector<std::size_t> point_slot;  // sum slot of each k-point, in table order

  // Scratch of one block of pairs.
  std::size_t count = 0;                                    // pairs in the block
  std::array<std::array<double, SkPairBlock>, 3> angle{};  // k_1 x_c of each pair
  std::vector<double> cosine;    // [axis][n][pair]
  std::vector<double> sine;      // [n][pair], one axis at a time
  std::vector<double> cosine_x;  // [pair][row_width]; zero past width and for unused pairs
  std::array<double, SkPairBlock> zeros{};  // the cosines of the scratch row
  std::vector<double> sums;      // [row][row_width]
};

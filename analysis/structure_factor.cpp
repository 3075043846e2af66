// S(k) per shell, computed without one cosine per image and pair.
//
// For the sign images that SetupKShells gives a k-point (all sign variants
// of its non-zero components, up to S(k) = S(-k)), the mean of cos(k . r)
// over the images is exactly a product of one-dimensional cosines:
//   four images: cos(kx x) cos(ky y) cos(kz z); two images: the same with
//   cos(0) = 1 for the zero component; one image: the single cosine.
// Every component is n k_1 (k_1 = TwoPiTruncated, n = 0 ... max index), so a
// pair needs only cos(n k_1 x_c) per axis: the sine and cosine of the base
// angle a = k_1 x_c (SineCosine, a few ulp from the library's, for all pairs
// of a block at once), then exp(i n a) = exp(i (n/2) a) exp(i (n - n/2) a).
// The products are summed over the pairs per k-point, in pair order, then
// averaged per shell. This agrees with the image-by-image pair sum to
// rounding (about 1e-15 per pair and k-point), while a single-particle
// density sum would not: with the truncated 2 pi, a minimum-image shift
// changes k . r by far more than rounding.
//
// Pairs go in blocks of SkPairBlock so that each step runs over whole arrays
// and the per-k sums of a block stay in registers.
#include "analysis/structure_factor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "analysis/sine_cosine.h"
#include "geometry/lanes.h"
#include "geometry/scalar_lane.h"
#include "io/file_names.h"
#include "io/record_file.h"
#include "state/constants.h"
#include "state/simulation_state.h"

namespace {

struct KIndex {
  std::size_t nx, ny, nz;
};

// Integer indices of k-point m (image 1 is the octant representative).
KIndex KPointIndex(std::size_t m) {
  const Vec3& k = State.KPointImage[m][0];
  const auto index = [](double k_c) {
    return static_cast<std::size_t>(std::trunc(std::fabs(k_c) * InverseTwoPiTruncated + 0.5));
  };
  return {index(k[0]), index(k[1]), index(k[2])};
}

// Rows in tiles of SkTileRows, longest rows first so that a tile wastes few lanes.
std::vector<SkTile> MakeTiles(const std::vector<SkRow>& rows) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) { return rows[a].length > rows[b].length; });
  const std::size_t scratch_row = rows.size();
  std::vector<SkTile> tiles;
  for (std::size_t first = 0; first < order.size(); first += SkTileRows) {
    SkTile tile{};
    tile.row.fill(scratch_row);
    for (std::size_t t = 0; t < SkTileRows && first + t < order.size(); ++t) tile.row[t] = order[first + t];
    tile.length = rows[order[first]].length;
    tiles.push_back(tile);
  }
  return tiles;
}

// The layout of the current shell tables, with its scratch sized.
StructureFactorWorkspace MakeWorkspace() {
  StructureFactorWorkspace plan;
  const auto num_points = static_cast<std::size_t>(State.NumKPoints);
  std::vector<KIndex> index(num_points);
  std::size_t max_index = 0;
  for (std::size_t m = 0; m < num_points; ++m) {
    index[m] = KPointIndex(m);
    max_index = std::max({max_index, index[m].nx, index[m].ny, index[m].nz});
  }
  plan.width = max_index + 1;
  plan.row_width = (plan.width + SkLanes - 1) / SkLanes * SkLanes;
  const std::size_t width = plan.width;
  std::vector<std::size_t> row_length(width * width, 0);
  for (const KIndex& n : index) {
    std::size_t& length = row_length[n.ny * width + n.nz];
    length = std::max(length, n.nx + 1);
  }
  std::vector<std::size_t> row_of(width * width, 0);
  for (std::size_t yz = 0; yz < width * width; ++yz) {
    if (row_length[yz] == 0) continue;
    row_of[yz] = plan.rows.size();
    plan.rows.push_back({yz / width, yz % width, row_length[yz]});
  }
  plan.tiles = MakeTiles(plan.rows);
  plan.point_slot.reserve(num_points);
  for (const KIndex& n : index) plan.point_slot.push_back(row_of[n.ny * width + n.nz] * plan.row_width + n.nx);
  plan.cosine.assign(3 * plan.width * SkPairBlock, 0.0);
  for (std::size_t c = 0; c < 3; ++c) {
    const auto axis = plan.cosine.begin() + static_cast<std::ptrdiff_t>(c * plan.width * SkPairBlock);
    std::fill_n(axis, SkPairBlock, 1.0);  // cos 0, for every block
  }
  plan.sine.assign(plan.width * SkPairBlock, 0.0);
  plan.cosine_x.assign(SkPairBlock * plan.row_width, 0.0);
  plan.sums.assign((plan.rows.size() + 1) * plan.row_width, 0.0);
  return plan;
}

// cos(n a) for n = 1 ... width - 1 and every pair of the block, for one axis
// (row n = 0 holds cos 0 = 1 from the layout); sin(n a) only as far as the
// doubling reads it, n <= width / 2.
[[gnu::always_inline]] inline void FillAxisCosines(std::size_t width, const std::array<double, SkPairBlock>& angle, double* cosine, double* sine) {
  if (width < 2) return;
  SineCosine(angle.data(), sine + SkPairBlock, cosine + SkPairBlock, SkPairBlock);
  for (std::size_t n = 2; n < width; ++n) {
    const double* ca = cosine + n / 2 * SkPairBlock;
    const double* sa = sine + n / 2 * SkPairBlock;
    const double* cb = cosine + (n - n / 2) * SkPairBlock;
    const double* sb = sine + (n - n / 2) * SkPairBlock;
    double* cn = cosine + n * SkPairBlock;
    double* sn = sine + n * SkPairBlock;
#pragma GCC ivdep
    for (std::size_t p = 0; p < SkPairBlock; ++p) cn[p] = ca[p] * cb[p] - sa[p] * sb[p];
    if (n > width / 2) continue;
#pragma GCC ivdep
    for (std::size_t p = 0; p < SkPairBlock; ++p) sn[p] = sa[p] * cb[p] + ca[p] * sb[p];
  }
}

// The three cosine tables and the x table laid out by pair.
[[gnu::always_inline]] inline void PrepareBlock(StructureFactorWorkspace& w) {
  const std::size_t axis_size = w.width * SkPairBlock;
  for (std::size_t c = 0; c < 3; ++c)
    FillAxisCosines(w.width, w.angle[c], w.cosine.data() + c * axis_size, w.sine.data());
  for (std::size_t p = 0; p < w.count; ++p) {
    double* row = w.cosine_x.data() + p * w.row_width;
    for (std::size_t n = 0; n < w.width; ++n) row[n] = w.cosine[n * SkPairBlock + p];
  }
  // Unused pairs have zero x cosines (the last block only).
  std::fill(w.cosine_x.begin() + static_cast<std::ptrdiff_t>(w.count * w.row_width), w.cosine_x.end(), 0.0);
}

using LaneSums = std::array<double, SkLanes>;

[[gnu::always_inline]] inline void MultiplyAdd(LaneSums& sums, double weight, const double* x) {
  for (std::size_t l = 0; l < SkLanes; ++l) sums[l] += weight * x[l];
}

// Adds weight_p cos(kx x_p) of every pair p, in pair order, to one lane
// group of the sums of the tile's rows; the row weight cos(ky y) cos(kz z)
// is formed as it is used (zero for the scratch row).
[[gnu::always_inline]] inline void AccumulateTile(StructureFactorWorkspace& w, const SkTile& tile, std::size_t lane0) {
  std::array<LaneSums, SkTileRows> tile_sums;
  std::array<const double*, SkTileRows> cos_y;
  std::array<const double*, SkTileRows> cos_z;
  const std::size_t axis_size = w.width * SkPairBlock;
  for (std::size_t t = 0; t < SkTileRows; ++t) {
    std::copy_n(w.sums.data() + tile.row[t] * w.row_width + lane0, SkLanes, tile_sums[t].begin());
    const bool scratch = tile.row[t] == w.rows.size();
    cos_y[t] = scratch ? w.zeros.data() : w.cosine.data() + axis_size + w.rows[tile.row[t]].ny * SkPairBlock;
    cos_z[t] = scratch ? w.zeros.data() : w.cosine.data() + 2 * axis_size + w.rows[tile.row[t]].nz * SkPairBlock;
  }
  for (std::size_t p = 0; p < SkPairBlock; ++p) {
    const double* cos_x = w.cosine_x.data() + p * w.row_width + lane0;
#pragma GCC unroll SkTileRows
    for (std::size_t t = 0; t < SkTileRows; ++t) MultiplyAdd(tile_sums[t], cos_y[t][p] * cos_z[t][p], cos_x);
  }
  for (std::size_t t = 0; t < SkTileRows; ++t)
    std::copy_n(tile_sums[t].begin(), SkLanes, w.sums.data() + tile.row[t] * w.row_width + lane0);
}

// Adds the block's cos(kx x) cos(ky y) cos(kz z) to the sum of every k-point
// and empties the block. Unused pairs have zero x cosines and add nothing.
[[gnu::target_clones("avx512f", "avx2", "default")]]
void AccumulateBlock(StructureFactorWorkspace& w) {
  if (w.count == 0) return;
  PrepareBlock(w);
  for (const SkTile& tile : w.tiles)
    for (std::size_t lane0 = 0; lane0 < tile.length; lane0 += SkLanes) AccumulateTile(w, tile, lane0);
  w.count = 0;
  for (auto& axis : w.angle) axis.fill(0.0);
}

}  // namespace

void LayOutStructureFactor() { State.SkWorkspace = MakeWorkspace(); }

void ComputeSkPerShell() {
  StructureFactorWorkspace& w = State.SkWorkspace;
  std::fill(w.sums.begin(), w.sums.end(), 0.0);
  const int n_atoms = State.NumAtoms;
  // The pair geometry's own x, formed here in registers: through the
  // returned record (and its distance, which S(k) does not need) it took a
  // fifth of the sample.
  const BoxLanes<ScalarLane> box = BoxLanesOf<ScalarLane>(State.BoxMatrix);
  std::size_t& count = w.count;  // AccumulateBlock empties the block
  for (int i = 0; i < n_atoms - 1; ++i) {
    const Vec3& s_i = State.Position[i];
    const ScalarLane si[3] = {s_i[0], s_i[1], s_i[2]};
    for (int j = i + 1; j < n_atoms; ++j) {
      const Vec3& s_j = State.Position[j];
      const ScalarLane sj[3] = {s_j[0], s_j[1], s_j[2]};
      const SeparationLanes<ScalarLane> p = SeparationOf(si, sj, box);
      for (std::size_t c = 0; c < 3; ++c) w.angle[c][count] = TwoPiTruncated * p.x[c].v;
      if (++count == SkPairBlock) AccumulateBlock(w);
    }
  }
  AccumulateBlock(w);
  // Per shell: the mean over its k-points, then S = 1 + (2/N) times the pair sum.
  std::size_t m = 0;
  for (std::size_t s = 0; s < static_cast<std::size_t>(State.NumKShells); ++s) {
    const int shell_size = State.KShellSize[s];
    double shell_sum = 0.0;
    for (int point = 0; point < shell_size; ++point, ++m) shell_sum += w.sums[w.point_slot[m]];
    State.SkPerShell[s] = (shell_sum / shell_size) * (2.0 / n_atoms) + 1.0;
  }
}

void SampleSk() {
  ComputeSkPerShell();
  AppendRecord(SkSampleFile, State.SkPerShell);
}

// S(k) per shell, computed without one cosine per image and pair.
//
// For the sign images that SetupKShells gives a k-point (all sign variants
// of its non-zero components, up to S(k) = S(-k)), the mean of cos(k . r)
// over the images is exactly a product of one-dimensional cosines:
//   four images: cos(kx x) cos(ky y) cos(kz z); two images: the same with
//   cos(0) = 1 for the zero component; one image: the single cosine.
// Every component is n k_1 (k_1 = TwoPiTruncated, n = 0 ... max index), so a
// pair needs only cos(n k_1 x_c) per axis: std::cos and std::sin of the base
// angle k_1 x_c, then exp(i n a) = exp(i (n/2) a) exp(i (n - n/2) a). The
// products are summed over the pairs per k-point, in pair order, then
// averaged per shell. This agrees with the image-by-image pair sum to
// rounding (about 1e-15 per pair and k-point), while a single-particle
// density sum would not: with the truncated 2 pi, a minimum-image shift
// changes k . r by far more than rounding.
//
// Pairs go in blocks of PairBlock so that each step runs over whole arrays
// and the per-k sums of a block stay in registers.
#include "analysis/structure_factor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "geometry/pair_geometry.h"
#include "io/file_names.h"
#include "io/record_file.h"
#include "state/constants.h"
#include "state/simulation_state.h"

namespace {

constexpr std::size_t PairBlock = 64;
// Sums handled together along nx: two SSE2 registers.
constexpr std::size_t Lanes = 8;

// The k-points of one (ny, nz) take the slots nx = 0 ... length - 1 of a
// row, length being one more than the largest nx listed there.
struct KRow {
  std::size_t ny;
  std::size_t nz;
  std::size_t length;
};

// Rows whose sums are formed together: each pair's x cosines are loaded
// once for all of them (rows of similar length, padded with the scratch row).
constexpr std::size_t TileRows = 4;

struct RowTile {
  std::array<std::size_t, TileRows> row;
  std::size_t length;  // of the longest row
};

// The shell tables laid out for the factorised sum. Row r of the sums holds
// the k-points of rows[r], nx at offset r * row_width + nx.
struct FactorisedPlan {
  std::size_t width = 1;      // indices n = 0 ... max index
  std::size_t row_width = 0;  // width rounded up to whole lane groups
  std::vector<KRow> rows;     // followed by one scratch row (see tiles)
  std::vector<RowTile> tiles;
  std::vector<std::size_t> point_slot;  // sum slot of each k-point, in table order
};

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

// Rows in tiles of TileRows, longest rows first so that a tile wastes few lanes.
std::vector<RowTile> MakeTiles(const std::vector<KRow>& rows) {
  std::vector<std::size_t> order(rows.size());
  for (std::size_t r = 0; r < rows.size(); ++r) order[r] = r;
  std::stable_sort(order.begin(), order.end(), [&rows](std::size_t a, std::size_t b) { return rows[a].length > rows[b].length; });
  const std::size_t scratch_row = rows.size();
  std::vector<RowTile> tiles;
  for (std::size_t first = 0; first < order.size(); first += TileRows) {
    RowTile tile{};
    tile.row.fill(scratch_row);
    for (std::size_t t = 0; t < TileRows && first + t < order.size(); ++t) tile.row[t] = order[first + t];
    tile.length = rows[order[first]].length;
    tiles.push_back(tile);
  }
  return tiles;
}

FactorisedPlan MakePlan() {
  FactorisedPlan plan;
  const auto num_points = static_cast<std::size_t>(State.NumKPoints);
  std::vector<KIndex> index(num_points);
  std::size_t max_index = 0;
  for (std::size_t m = 0; m < num_points; ++m) {
    index[m] = KPointIndex(m);
    max_index = std::max({max_index, index[m].nx, index[m].ny, index[m].nz});
  }
  plan.width = max_index + 1;
  plan.row_width = (plan.width + Lanes - 1) / Lanes * Lanes;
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
  return plan;
}

// Per-block arrays, sized with the plan.
struct PairBlockWork {
  std::size_t count = 0;                            // pairs in the block
  std::array<std::array<double, PairBlock>, 3> angle{};  // k_1 x_c of each pair
  std::vector<double> cosine;     // [axis][n][pair]
  std::vector<double> sine;       // [n][pair], one axis at a time
  std::vector<double> cosine_x;   // [pair][row_width]; zero past width and for unused pairs
  std::vector<double> weight;     // [row][pair]: cos(ky y) cos(kz z)
};

PairBlockWork MakeWork(const FactorisedPlan& plan) {
  PairBlockWork work;
  work.cosine.assign(3 * plan.width * PairBlock, 0.0);
  work.sine.assign(plan.width * PairBlock, 0.0);
  work.cosine_x.assign(PairBlock * plan.row_width, 0.0);
  work.weight.assign((plan.rows.size() + 1) * PairBlock, 0.0);
  return work;
}

// cos(n a) for n = 0 ... width - 1 and every pair of the block, for one axis.
[[gnu::always_inline]] inline void FillAxisCosines(std::size_t width, const std::array<double, PairBlock>& angle, double* cosine, double* sine) {
  for (std::size_t p = 0; p < PairBlock; ++p) {
    cosine[p] = 1.0;
    sine[p] = 0.0;
  }
  if (width < 2) return;
  for (std::size_t p = 0; p < PairBlock; ++p) {
    const double a = angle[p];
    cosine[PairBlock + p] = std::cos(a);
    sine[PairBlock + p] = std::sin(a);
  }
  for (std::size_t n = 2; n < width; ++n) {
    const double* ca = cosine + n / 2 * PairBlock;
    const double* sa = sine + n / 2 * PairBlock;
    const double* cb = cosine + (n - n / 2) * PairBlock;
    const double* sb = sine + (n - n / 2) * PairBlock;
    double* cn = cosine + n * PairBlock;
    double* sn = sine + n * PairBlock;
#pragma GCC ivdep
    for (std::size_t p = 0; p < PairBlock; ++p) {
      cn[p] = ca[p] * cb[p] - sa[p] * sb[p];
      sn[p] = sa[p] * cb[p] + ca[p] * sb[p];
    }
  }
}

// The three cosine tables, the x table laid out by pair, and the row weights.
[[gnu::always_inline]] inline void PrepareBlock(const FactorisedPlan& plan, PairBlockWork& work) {
  const std::size_t axis_size = plan.width * PairBlock;
  for (std::size_t c = 0; c < 3; ++c)
    FillAxisCosines(plan.width, work.angle[c], work.cosine.data() + c * axis_size, work.sine.data());
  for (std::size_t p = 0; p < PairBlock; ++p)
    for (std::size_t n = 0; n < plan.width; ++n)
      work.cosine_x[p * plan.row_width + n] = p < work.count ? work.cosine[n * PairBlock + p] : 0.0;
  const double* cos_y = work.cosine.data() + axis_size;
  const double* cos_z = work.cosine.data() + 2 * axis_size;
  for (std::size_t r = 0; r < plan.rows.size(); ++r) {
    const double* y = cos_y + plan.rows[r].ny * PairBlock;
    const double* z = cos_z + plan.rows[r].nz * PairBlock;
    double* weight = work.weight.data() + r * PairBlock;
#pragma GCC ivdep
    for (std::size_t p = 0; p < PairBlock; ++p) weight[p] = y[p] * z[p];
  }
}

using LaneSums = std::array<double, Lanes>;

[[gnu::always_inline]] inline void MultiplyAdd(LaneSums& sums, double w, const double* x) {
  for (std::size_t l = 0; l < Lanes; ++l) sums[l] += w * x[l];
}

// Adds weight_p cos(kx x_p) of every pair p, in pair order, to one lane
// group of the sums of the tile's rows.
[[gnu::always_inline]] inline void AccumulateTile(const FactorisedPlan& plan, const PairBlockWork& work, const RowTile& tile, std::size_t lane0,
                    std::vector<double>& sums) {
  std::array<LaneSums, TileRows> tile_sums;
  std::array<const double*, TileRows> weight;
  for (std::size_t t = 0; t < TileRows; ++t) {
    std::copy_n(sums.data() + tile.row[t] * plan.row_width + lane0, Lanes, tile_sums[t].begin());
    weight[t] = work.weight.data() + tile.row[t] * PairBlock;
  }
  for (std::size_t p = 0; p < PairBlock; ++p) {
    const double* cos_x = work.cosine_x.data() + p * plan.row_width + lane0;
#pragma GCC unroll TileRows
    for (std::size_t t = 0; t < TileRows; ++t) MultiplyAdd(tile_sums[t], weight[t][p], cos_x);
  }
  for (std::size_t t = 0; t < TileRows; ++t)
    std::copy_n(tile_sums[t].begin(), Lanes, sums.data() + tile.row[t] * plan.row_width + lane0);
}

// Adds the block's cos(kx x) cos(ky y) cos(kz z) to the sum of every k-point
// and empties the block. Unused pairs have zero x cosines and add nothing.
[[gnu::target_clones("avx512f", "avx2", "default")]]
void AccumulateBlock(const FactorisedPlan& plan, PairBlockWork& work, std::vector<double>& sums) {
  if (work.count == 0) return;
  PrepareBlock(plan, work);
  for (const RowTile& tile : plan.tiles)
    for (std::size_t lane0 = 0; lane0 < tile.length; lane0 += Lanes) AccumulateTile(plan, work, tile, lane0, sums);
  work.count = 0;
  for (auto& axis : work.angle) axis.fill(0.0);
}

// The plan and its arrays depend only on the shell tables, which are fixed
// once set up: they are made for the first sample and again only when the
// tables change, so that a sample in a run allocates nothing.
struct Workspace {
  std::vector<std::array<Vec3, 4>> images;  // the tables the plan was made from
  FactorisedPlan plan;
  PairBlockWork work;
  std::vector<double> sums;
};

Workspace& WorkspaceForCurrentShells() {
  static Workspace workspace;
  if (workspace.sums.empty() || workspace.images != State.KPointImage) {
    workspace.images = State.KPointImage;
    workspace.plan = MakePlan();
    workspace.work = MakeWork(workspace.plan);
    workspace.sums.assign((workspace.plan.rows.size() + 1) * workspace.plan.row_width, 0.0);
  }
  std::fill(workspace.sums.begin(), workspace.sums.end(), 0.0);
  return workspace;
}

}  // namespace

void ComputeSkPerShell() {
  Workspace& workspace = WorkspaceForCurrentShells();
  const FactorisedPlan& plan = workspace.plan;
  PairBlockWork& work = workspace.work;
  std::vector<double>& sums = workspace.sums;
  const int n_atoms = State.NumAtoms;
  for (int i = 0; i < n_atoms - 1; ++i)
    for (int j = i + 1; j < n_atoms; ++j) {
      const Vec3 x = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).x;
      for (std::size_t c = 0; c < 3; ++c) work.angle[c][work.count] = TwoPiTruncated * x[c];
      if (++work.count == PairBlock) AccumulateBlock(plan, work, sums);
    }
  AccumulateBlock(plan, work, sums);
  // Per shell: the mean over its k-points, then S = 1 + (2/N) times the pair sum.
  std::size_t m = 0;
  for (std::size_t s = 0; s < static_cast<std::size_t>(State.NumKShells); ++s) {
    const int shell_size = State.KShellSize[s];
    double shell_sum = 0.0;
    for (int point = 0; point < shell_size; ++point, ++m) shell_sum += sums[plan.point_slot[m]];
    State.SkPerShell[s] = (shell_sum / shell_size) * (2.0 / n_atoms) + 1.0;
  }
}

void SampleSk() {
  ComputeSkPerShell();
  AppendRecord(SkSampleFile, State.SkPerShell);
}

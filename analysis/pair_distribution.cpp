// g(r) histogram. A distance falls in bin trunc((r - r_min) / Delta_r) + 1
// (so distances within one Delta_r below r_min count in bin 1); distances at
// or beyond r_max, and the few closer than that lowest bin reaches, go to the
// discard slot 0. Both reciprocals are formed once, before the pair loop.
#include "analysis/pair_distribution.h"

#include <array>
#include <cmath>
#include <span>

#include "interaction/pair_kernels.h"
#include "io/file_names.h"
#include "io/record_file.h"
#include "state/constants.h"

namespace {

// Histogram slot of a distance r >= 0: 1 ... NumGridIntervals, or 0 off
// the grid (a distance that is not a number included). With a = r / r_max
// and b = (r - r_min) / Delta_r, both formed with the reciprocals:
// trunc(a) < 1 is a < 1 for a >= 0, and trunc(b) + 1 lies in 1 ... 500
// exactly when -1 < b < 500, where it is the conversion of b plus one. So
// no rounding step is left out, and nothing branches on which side a
// distance falls, which is not predictable.
std::size_t GrSlot(double r, double r_min, double inverse_delta_r, double inverse_r_max) {
  const double a = r * inverse_r_max;
  const double b = (r - r_min) * inverse_delta_r;
  const bool on_grid = (a < 1.0) & (b > -1.0) & (b < NumGridIntervals);
  return static_cast<std::size_t>(static_cast<int>(on_grid ? b : 0.0) + (on_grid ? 1 : 0));
}

// The geometry of the pairs by the pair kernels. Only pairs beyond
// r_max (1 + 1e-9) are left out, which the pair loop would put in the
// discard slot (r / r_max >= 1 after every rounding), so the counts are
// those of every pair.
const KeptPairs& PairGeometry() {
  PairFrame frame{};
  LoadFrameOfState(frame);
  frame.inside = false;  // the kernel for any positions
  // The kernel leaves out the pairs with zero_from <= x . x < inf.
  const double reach = State.r_max * (1.0 + 1e-9);
  frame.zero_from = reach * reach;
  frame.check_from = HUGE_VAL;
  KeptPairs& kept = State.GrPairs;
  const int n = State.NumAtoms;
  const auto room = static_cast<std::size_t>(n * (n - 1) / 2 + PairLanePadding);
  kept.first.resize(static_cast<std::size_t>(n) + 1);
  if (kept.q.size() < room) {
    kept.j.resize(room);
    kept.q.resize(room);
  }
  ActivePairKernels().keep(frame, kept);
  return kept;
}

}  // namespace

GrHistogram ComputeGrHistogram() {
  const double r_min = State.r_min;
  const double inverse_delta_r = 1.0 / State.Delta_r;
  const double inverse_r_max = 1.0 / State.r_max;
  const int n_atoms = State.NumAtoms;
  const KeptPairs& pairs = PairGeometry();
  // Whole counts, exact as a sum of ones is; two tallies taken in turn, so
  // that neighbouring pairs in one bin do not wait for each other.
  std::array<std::array<int, NumGridIntervals + 1>, 2> tally{};
  const int count = pairs.first[static_cast<std::size_t>(n_atoms)];
  for (int k = 0; k < count; ++k) {
    const double r = std::sqrt(pairs.q[static_cast<std::size_t>(k)]);
    ++tally[static_cast<std::size_t>(k & 1)][GrSlot(r, r_min, inverse_delta_r, inverse_r_max)];
  }
  // The pairs the kernel leaves out are off the grid.
  const int all_pairs = n_atoms * (n_atoms - 1) / 2;
  tally[0][0] += all_pairs - count;
  GrHistogram histogram;
  for (std::size_t k = 0; k < histogram.size(); ++k) histogram[k] = static_cast<double>(tally[0][k] + tally[1][k]);
  // Each pair was counted once, hence the 2.
  const double n_squared = static_cast<double>(n_atoms * n_atoms);
  const double factor = 2.0 / ((n_squared * State.Delta_r) * FourPiTruncated);
  for (std::size_t k = 1; k < histogram.size(); ++k) {
    const double r_k = r_min + (static_cast<double>(k) - 0.5) * State.Delta_r;
    histogram[k] = (factor * histogram[k]) / (r_k * r_k);
  }
  return histogram;
}

void SampleGr() {
  const GrHistogram histogram = ComputeGrHistogram();
  AppendRecord(GrSampleFile, std::span<const double>(histogram).subspan(1));
}

// g(r) histogram. A distance falls in bin trunc((r - r_min) / Delta_r) + 1
// (so distances within one Delta_r below r_min count in bin 1); distances at
// or beyond r_max, and the few closer than that lowest bin reaches, go to the
// discard slot 0. Both reciprocals are formed once, before the pair loop.
#include "analysis/pair_distribution.h"

#include <array>
#include <cmath>
#include <span>

#include "geometry/pair_geometry.h"
#include "geometry/periodic.h"
#include "io/file_names.h"
#include "io/record_file.h"
#include "state/constants.h"

namespace {

// Histogram slot of a distance: 1 ... NumGridIntervals, or 0 off the grid
// (a distance that is not finite included).
std::size_t GrSlot(double r, double r_min, double inverse_delta_r, double inverse_r_max) {
  if (!(TruncateToWhole(r * inverse_r_max) < 1.0)) return 0;
  const double bin = TruncateToWhole((r - r_min) * inverse_delta_r) + 1.0;
  if (!(bin >= 1.0 && bin <= NumGridIntervals)) return 0;
  return static_cast<std::size_t>(bin);
}

}  // namespace

GrHistogram ComputeGrHistogram() {
  const double r_min = State.r_min;
  const double inverse_delta_r = 1.0 / State.Delta_r;
  const double inverse_r_max = 1.0 / State.r_max;
  const int n_atoms = State.NumAtoms;
  // Whole counts, exact as a sum of ones is; two tallies taken in turn, so
  // that neighbouring pairs in one bin do not wait for each other.
  std::array<std::array<int, NumGridIntervals + 1>, 2> tally{};
  int turn = 0;
  for (int i = 0; i < n_atoms - 1; ++i)
    for (int j = i + 1; j < n_atoms; ++j) {
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      ++tally[turn][GrSlot(r, r_min, inverse_delta_r, inverse_r_max)];
      turn ^= 1;
    }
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

// The g(r) histogram pair by pair, as its definition states it: for every
// pair i < j the minimum-image distance r in the current box; r falls in bin
// trunc((r - r_min) / Delta_r) + 1 when trunc(r / r_max) < 1 and that bin is
// one of 1 ... NumGridIntervals, else in the discard slot 0; then bin k
// holds g_k = F count_k / r_k^2, F = 2 / (N^2 Delta_r 4 pi),
// r_k = r_min + (k - 0.5) Delta_r. The reciprocals of Delta_r and r_max are
// formed once. The reference for ComputeGrHistogram (tests and benchmarks).
#pragma once

#include <cmath>
#include <cstddef>

#include "analysis/pair_distribution.h"
#include "geometry/pair_geometry.h"
#include "state/constants.h"
#include "state/simulation_state.h"

inline GrHistogram ReferenceGrHistogram() {
  GrHistogram histogram{};
  const double inverse_delta_r = 1.0 / State.Delta_r;
  const double inverse_r_max = 1.0 / State.r_max;
  const int n = State.NumAtoms;
  for (int i = 0; i < n - 1; ++i)
    for (int j = i + 1; j < n; ++j) {
      const double r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).r;
      std::size_t slot = 0;
      if (std::trunc(r * inverse_r_max) < 1.0) {
        const double bin = std::trunc((r - State.r_min) * inverse_delta_r) + 1.0;
        if (bin >= 1.0 && bin <= NumGridIntervals) slot = static_cast<std::size_t>(bin);
      }
      histogram[slot] += 1.0;
    }
  const double factor = 2.0 / ((static_cast<double>(n * n) * State.Delta_r) * FourPiTruncated);
  for (std::size_t k = 1; k < histogram.size(); ++k) {
    const double r_k = State.r_min + (static_cast<double>(k) - 0.5) * State.Delta_r;
    histogram[k] = (factor * histogram[k]) / (r_k * r_k);
  }
  return histogram;
}

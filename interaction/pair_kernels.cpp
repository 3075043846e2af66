// The portable scalar pair kernels and the choice of the kernels in use.
#include "interaction/pair_kernels.h"

#include "geometry/pair_geometry.h"
#include "geometry/table_row.h"

namespace {

Vec3 PositionOf(const PairFrame& frame, int atom) {
  return {frame.s[0][atom], frame.s[1][atom], frame.s[2][atom]};
}

bool PortableForceTerms(int i, const PairFrame& frame, AtomColumns& acceleration, ForcePairTerms& terms) {
  const Vec3 si = PositionOf(frame, i);
  terms.num_partners = 0;
  for (int j = i + 1; j < frame.num_atoms; ++j) {
    const PairGeometry pair = ComputePairGeometry(si, PositionOf(frame, j), frame.h);
    const TableBin bin = LocateTableBin(pair.r, frame.r_min, frame.r_max, frame.Delta_r);
    if (!bin.valid) return false;
    const double g = EvaluateTableRow((*frame.table)[bin.m], bin.delta);
    terms.partners[terms.num_partners] = j;
    terms.num_partners += g != 0.0;
    for (int c = 0; c < 3; ++c) {
      terms.gd[c][j] = g * pair.d[c];
      acceleration[c][j] -= terms.gd[c][j];
    }
    for (int a = 0; a < 3; ++a) {
      const double f = g * pair.x[a];
      for (int b = 0; b < 3; ++b) terms.virial[3 * a + b][j] = f * pair.x[b];
    }
  }
  return true;
}

bool PortablePotentialTerms(int i, const PairFrame& frame, double* potential) {
  const Vec3 si = PositionOf(frame, i);
  for (int j = i + 1; j < frame.num_atoms; ++j) {
    const PairGeometry pair = ComputePairGeometry(si, PositionOf(frame, j), frame.h);
    const TableBin bin = LocateTableBin(pair.r, frame.r_min, frame.r_max, frame.Delta_r);
    if (!bin.valid) return false;
    potential[j] = EvaluateTableRow((*frame.table)[bin.m], bin.delta);
  }
  return true;
}

bool ProcessorRuns(const PairKernels& kernels) {
  if (kernels.force == nullptr || kernels.potential == nullptr) return false;
#if defined(__x86_64__)
  if (&kernels == &Avx2PairKernels) return __builtin_cpu_supports("avx2");
#endif
  return true;
}

const PairKernels& WidestKernels() {
  return ProcessorRuns(Avx2PairKernels) ? Avx2PairKernels : PortablePairKernels;
}

}  // namespace

const PairKernels PortablePairKernels{"portable", PortableForceTerms, PortablePotentialTerms};

const PairKernels& ActivePairKernels() {
  static const PairKernels& widest = WidestKernels();
  if (State.ChosenPairKernels == nullptr) return widest;
  return *State.ChosenPairKernels;
}

std::vector<const PairKernels*> RunnablePairKernels() {
  std::vector<const PairKernels*> paths;
  for (const PairKernels* kernels : {&PortablePairKernels, &Avx2PairKernels})
    if (ProcessorRuns(*kernels)) paths.push_back(kernels);
  return paths;
}

bool UsePairKernels(const PairKernels& kernels) {
  if (!ProcessorRuns(kernels)) return false;
  State.ChosenPairKernels = &kernels;
  return true;
}

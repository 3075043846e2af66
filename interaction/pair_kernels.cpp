// The portable pair kernels (one pair per lane) and the choice of the
// kernels in use.
#include "interaction/pair_kernels.h"

#include "geometry/scalar_lane.h"
#include "interaction/pair_algorithm.h"

namespace {

bool ProcessorRuns(const PairKernels& kernels) {
  if (kernels.keep == nullptr || kernels.sums == nullptr) return false;
#if defined(__x86_64__)
  if (&kernels == &Avx2PairKernels) return __builtin_cpu_supports("avx2");
  if (&kernels == &Avx512PairKernels) return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512vl");
#endif
  return true;
}

// AVX-512 where the processor has it: on a Zen 4 core (which splits each
// 512-bit operation in two) a force evaluation of the 108-atom crystal with
// the pressure tensor took 20.8 us against 27.2 us with AVX2 (Google
// Benchmark, medians of 15 in one session): fewer instructions, and the
// compress of the kept pairs in registers.
const PairKernels& WidestKernels() {
  if (ProcessorRuns(Avx512PairKernels)) return Avx512PairKernels;
  if (ProcessorRuns(Avx2PairKernels)) return Avx2PairKernels;
  return ProcessorRuns(Sse2PairKernels) ? Sse2PairKernels : PortablePairKernels;
}

}  // namespace

bool LoadFrameOfState(PairFrame& frame) {
  const int n = State.NumAtoms;
  frame.num_atoms = n;
  frame.h = State.BoxMatrix;
  frame.unit_box = State.BoxMatrix == IdentityMatrix;
  frame.r_min = State.r_min;
  frame.r_max = State.r_max;
  frame.Delta_r = State.Delta_r;
  bool inside = true;
  const auto load = [&frame](int atom, const Vec3& s) {
    for (int c = 0; c < 3; ++c) frame.columns[c][atom] = frame.s[atom][c] = s[c];
    frame.s[atom][3] = 0.0;
  };
  for (int atom = 0; atom < n; ++atom) {
    const Vec3& s = State.Position[atom];
    load(atom, s);
    // & rather than &&: no branch per coordinate.
    inside = inside & (s[0] > 0.0) & (s[0] < 1.0) & (s[1] > 0.0) & (s[1] < 1.0) & (s[2] > 0.0) & (s[2] < 1.0);
  }
  for (int atom = n; atom < n + PairLanePadding; ++atom) load(atom, Vec3{});  // as far as the widest vector reads
  return inside;
}

const PairKernels PortablePairKernels = PairKernelsOf<ScalarLane>("portable");

// Chosen afresh on every call rather than kept in a static: the processor test
// reads flags the C runtime set at start-up, once per force evaluation.
const PairKernels& ActivePairKernels() {
  return State.ChosenPairKernels != nullptr ? *State.ChosenPairKernels : WidestKernels();
}

std::vector<const PairKernels*> RunnablePairKernels() {
  std::vector<const PairKernels*> paths;
  for (const PairKernels* kernels : {&PortablePairKernels, &Sse2PairKernels, &Avx2PairKernels, &Avx512PairKernels})
    if (ProcessorRuns(*kernels)) paths.push_back(kernels);
  return paths;
}

bool UsePairKernels(const PairKernels& kernels) {
  if (!ProcessorRuns(kernels)) return false;
  State.ChosenPairKernels = &kernels;
  return true;
}

// The per-pair work of the force and energy loops for one atom i and all
// partners j > i at once: geometry, table row and tabulated value of every
// pair, independent of each other, so they are formed several pairs at a
// time where the processor has vector instructions. Every path performs,
// lane by lane, the same correctly rounded operations in the same order as
// the scalar rule (ComputePairGeometry, LocateTableBin, the quadratic), so
// all paths give the same bits. The sums over pairs, whose order matters,
// are left to the caller.
#pragma once

#include <string_view>
#include <vector>

#include "state/simulation_state.h"

// Room for the widest vector that may run past the last atom.
inline constexpr int PairLanePadding = 8;
inline constexpr int PairArrayLength = MaxAtoms + PairLanePadding;

// One array per component, indexed by atom (0-based); entries from
// NumAtoms on are padding that the kernels may read and write.
using AtomColumns = double[3][PairArrayLength];

// What every pair of one evaluation shares.
struct PairFrame {
  int num_atoms;
  Matrix3 h;
  double r_min;
  double r_max;
  double Delta_r;
  const InteractionTable* table;
  alignas(64) AtomColumns s;  // scaled positions
};

// Pair terms of atom i with each j > i, stored at index j, and the list of
// the partners whose terms are not all zero.
struct ForcePairTerms {
  alignas(64) double gd[3][PairArrayLength];      // g d_c, g the tabulated force factor
  alignas(64) double virial[9][PairArrayLength];  // (g x_a) x_b at 3a + b
  int partners[MaxAtoms];  // in increasing order: the j whose g is not zero
  int num_partners;
};

// Fills terms for j = i+1 ... N-1 and subtracts g d from acceleration[c][j].
// Returns false when some pair has no table row (its outputs are then
// meaningless); no table row outside 0 ... 500 is ever read.
using ForceKernel = bool (*)(int i, const PairFrame& frame, AtomColumns& acceleration,
                             ForcePairTerms& terms);

// Fills potential[j] with the tabulated potential of pair (i, j), j > i.
// Returns false when some pair has no table row.
using PotentialKernel = bool (*)(int i, const PairFrame& frame, double* potential);

struct PairKernels {
  std::string_view name;
  ForceKernel force;
  PotentialKernel potential;
};

// The portable scalar path, and the vector path (null kernels where the
// compiler cannot build it).
extern const PairKernels PortablePairKernels;
extern const PairKernels Avx2PairKernels;

// The kernels in use: the widest path the processor runs, unless a test or
// benchmark has chosen another (held in the state record, so a reset of the
// state goes back to the widest). Choosing a path this processor cannot run
// is refused (returns false).
const PairKernels& ActivePairKernels();
bool UsePairKernels(const PairKernels& kernels);

// The paths this processor runs, the portable one first.
std::vector<const PairKernels*> RunnablePairKernels();

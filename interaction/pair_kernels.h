// The per-pair work of the force and energy evaluations, done by one
// algorithm (interaction/pair_algorithm.h) instantiated per instruction set
// and chosen at run time: the portable path one pair at a time, the vector
// path several. Every path performs, lane by lane, the same correctly
// rounded operations in the same order as the scalar rules of geometry/, so
// all paths give the same bits. The sums over pairs, whose order matters,
// are left to the caller (interaction/forces.cpp).
#pragma once

#include <array>
#include <string_view>
#include <vector>

#include "state/simulation_state.h"

// Room for the widest vector that may run past the last atom or pair.
inline constexpr int PairLanePadding = 8;
inline constexpr int PairArrayLength = MaxAtoms + PairLanePadding;
// 0, 1, 2, ...: the atom numbers, as the geometry stores those it keeps.
inline constexpr std::array<int, PairArrayLength> AtomNumbers = [] {
  std::array<int, PairArrayLength> numbers{};
  for (int atom = 0; atom < PairArrayLength; ++atom) numbers[atom] = atom;
  return numbers;
}();
// Atoms whose pairs the sums kernel takes together, and the scratch room
// they need: four measured 5-9 % fewer cycles a constant-volume step than
// one (fewer partly filled vectors) and 1-2 % at constant pressure.
inline constexpr int PairBlockAtoms = 4;
inline constexpr int PairBlockRoom = PairBlockAtoms * MaxAtoms + PairLanePadding;

// A 3 x 3 tensor as three columns of four (element (a, b) at column[b][a],
// the fourth entry zero), each one vector as the kernels add it.
struct TensorColumns {
  alignas(32) double column[3][4];
};

// What every pair of one evaluation shares.
struct PairFrame {
  int num_atoms;
  Matrix3 h;
  // h is exactly the unit matrix: then x = h d is d, but for the sign of
  // a zero (1 (-0) + 0 d_b + 0 d_c is +0), which no sum of pair terms can
  // tell (see interaction/forces.cpp), so x is not formed and d serves.
  bool unit_box;
  // Every coordinate strictly between 0 and 1, so that no separation is a
  // whole box edge, and the box too small for any pair's x . x to reach
  // check_from: then only x . x < zero_from needs a test.
  bool inside;
  double r_min;
  double r_max;
  // 1 / r_max where r_max is a power of two (the cut-off of half the unit
  // box is): r * (1 / r_max) is then r / r_max exactly, and the slow
  // division is left out; 0 otherwise.
  double exact_inverse_r_max;
  double Delta_r;
  // A pair with zero_from <= x . x < check_from is at or beyond the cut-off
  // and inside twice it: its row is 0, its terms exact zeros, and it is
  // left out. Every other pair (a distance that is not a number included)
  // goes through the table rule.
  double zero_from;
  double check_from;
  const InteractionTable* force_table;      // null: no force terms
  const InteractionTable* potential_table;  // null: no potential
  bool with_virial;                         // the pair virial (g x_a) x_b too
  double potential_shift;                   // V(r_max), for the shifted potential
  const TensorColumns* kinetic;             // with_virial: each atom's kinetic tensor c c^T
  // The scaled positions as rows (fourth entry 0) and as columns, zero past
  // the last atom as far as the widest vector reads.
  alignas(32) double s[PairArrayLength][4];
  alignas(64) double columns[3][PairArrayLength];
};

// What the state gives every evaluation of its pairs: the atoms, the box
// and the table grid, and State.Position as rows and columns; whether every
// coordinate is strictly inside the box (see PairFrame::inside).
bool LoadFrameOfState(PairFrame& frame);

// Geometry of every pair: fills kept with the pairs that are not left out,
// in pair order (j, q and first).
using KeepPairsKernel = void (*)(const PairFrame& frame, KeptPairs& kept);

// The sums over pairs, in pair order (see interaction/forces.cpp), formed
// atom by atom as the terms are made. partner starts at zero; afterwards
// partner[i][c] is atom i's sum of its pair terms g d_c (c < 3; rows of
// four, one vector each, the fourth entry stays zero). tensor (with_virial),
// potential and shifted_potential (a potential table) start where the
// caller sets them.
struct PairSums {
  alignas(64) double partner[PairArrayLength][4];
  TensorColumns tensor;
  double potential;
  double shifted_potential;
};

// Geometry, table rows, terms and sums of every pair, with scratch
// room (PairBlockRoom) for a block of atoms' pairs: g from the force table
// and, with_virial, the rows of x from the geometry; u from the potential
// table. Returns false
// when some pair has no table row (the sums are then meaningless); no row
// outside 0 ... 500 is ever read.
using PairSumsKernel = bool (*)(const PairFrame& frame, KeptPairs& scratch, PairSums& sums);

// The moves of a time step over the atoms' coordinates as flat runs of
// `count` doubles (see geometry/atom_moves.h): the drift with the periodic
// wrap, false when some coordinate is left outside [0, 1], and the kick.
using DriftKernel = bool (*)(int count, double* s, const double* v, const double* a, double dt, double dt2);
using KickKernel = void (*)(int count, double* v, const double* a, const double* a_old, double dt);

struct PairKernels {
  std::string_view name;
  KeepPairsKernel keep;
  PairSumsKernel sums;
  DriftKernel drift;  // the lanes of a path serve the atoms' moves too
  KickKernel kick;
};

// The portable path (one pair at a time, any processor), and the vector
// paths of x86-64: SSE2, which every such processor has, AVX2 and AVX-512
// (null kernels where the compiler cannot build them).
extern const PairKernels PortablePairKernels;
extern const PairKernels Sse2PairKernels;
extern const PairKernels Avx2PairKernels;
extern const PairKernels Avx512PairKernels;

// The kernels in use: the widest path the processor runs, unless a test or
// benchmark has chosen another (held in the state record, so a reset of the
// state goes back to the widest). Choosing a path this processor cannot run
// is refused (returns false).
const PairKernels& ActivePairKernels();
bool UsePairKernels(const PairKernels& kernels);

// The paths this processor runs, the portable one first.
std::vector<const PairKernels*> RunnablePairKernels();

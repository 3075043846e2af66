// The pair algorithm of the force and energy evaluations, written once over
// a lane type L (see geometry/lanes.h) and instantiated by each pair-kernel
// path. Besides the arithmetic of geometry/lanes.h, L provides:
//   L::Width                        pairs per lane vector
//   L::Load(p), v.Store(p)          Width consecutive doubles
//   L::FirstLanes(n)                the mask of lanes 0 ... n-1
//   Any(mask)                       whether some lane is set
//   L::LoadPositions(s, j, out)     x, y, z of the atoms j[0 ... Width-1] (rows of 4)
//   v.RowNumbers()                  a valid row number per lane, as L::Rows
//   rows.Store(p), L::LoadRows(p)   Width row numbers to and from ints
//   L::LoadTableRows(t, m, out)     the three coefficients of the rows m
//   L::Packer(mask)                 stores the set lanes contiguously (a compress):
//                                   .Store(v, p), .StoreIndices(src, p), .count
//
// Templates only: a vector kernel includes this after its target pragma.
#pragma once

#include "geometry/lanes.h"
#include "interaction/pair_kernels.h"

// d and x . x of a pair in the unit box, where x is d (see PairFrame).
template <typename L>
SeparationLanes<L> UnitBoxSeparationOf(const L (&si)[3], const L (&sj)[3]) {
  SeparationLanes<L> p;
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) p.d[c] = MinimumImageOf(si[c] - sj[c]);
  p.q = p.d[0] * p.d[0] + p.d[1] * p.d[1] + p.d[2] * p.d[2];
  return p;
}

// The arrays of KeptPairs as plain pointers, taken once per pass: a vector
// store may alias anything, so the data pointers of the vectors would
// otherwise be read again after every store.
struct KeptColumns {
  int* j;
  double* d[3];
  double* x[3];
  double* q;
  int* row;
  double* delta;
  double* gd[3];
  double* virial[9];
  double* u;
};

template <typename L>
KeptColumns ColumnsOf(KeptPairs& kept) {
  KeptColumns columns{kept.j.data(), {}, {}, kept.q.data(), kept.row.data(), kept.delta.data(), {}, {}, kept.u.data()};
  for (int c = 0; c < 3; ++c) {
    columns.d[c] = kept.d[c].data();
    columns.x[c] = kept.x[c].data();
    columns.gd[c] = kept.gd.empty() ? nullptr : kept.gd.data() + c * KeptPairStride;
  }
  for (int e = 0; e < 9; ++e) columns.virial[e] = kept.virial.empty() ? nullptr : kept.virial.data() + e * KeptPairStride;
  return columns;
}

// Geometry of every listed pair, in pair order; keeps those that are not
// exact zeros (see PairFrame).
template <typename L, bool UnitBox>
void KeepListedPairsIn(const PairFrame& frame, const PairList& list, KeptPairs& kept) {
  const L zero_from(frame.zero_from);
  const L check_from(frame.check_from);
  const KeptColumns out = ColumnsOf<L>(kept);
  int* const first = kept.first.data();
  const int* const start = list.start.data();
  const int* const listed = list.partners.data();
  int count = 0;
  for (int i = 0; i < frame.num_atoms; ++i) {
    first[i] = count;
    const L si[3] = {L(frame.s[i][0]), L(frame.s[i][1]), L(frame.s[i][2])};
    const int end = start[i + 1];
    for (int k = start[i]; k < end; k += L::Width) {
      const int* partners = listed + k;
      L sj[3];
      L::LoadPositions(frame.s, partners, sj);
      const SeparationLanes<L> p = UnitBox ? UnitBoxSeparationOf(si, sj) : SeparationOf(si, sj, frame.h);
      const typename L::Mask zero = (p.q >= zero_from) & (p.q < check_from);
      const typename L::Packer pack(~zero & L::FirstLanes(end - k));
      pack.StoreIndices(partners, out.j + count);
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        pack.Store(p.d[c], out.d[c] + count);
        if (!UnitBox) pack.Store(p.x[c], out.x[c] + count);
      }
      pack.Store(p.q, out.q + count);
      count += pack.count;
    }
  }
  first[frame.num_atoms] = count;
}

template <typename L>
void KeepListedPairs(const PairFrame& frame, const PairList& list, KeptPairs& kept) {
  if (frame.unit_box)
    KeepListedPairsIn<L, true>(frame, list, kept);
  else
    KeepListedPairsIn<L, false>(frame, list, kept);
}

// The partners j > i of every atom whose scaled distance rho (the length of
// the minimum image d, see interaction/pair_list.cpp) has rho^2 below
// reach_squared or is not a number, in increasing order, into list.start
// and list.partners (which has room for every pair and the widest vector).
template <typename L>
void ListPairsWithin(const PairFrame& frame, double reach_squared, PairList& list) {
  int atoms[PairArrayLength];
  for (int j = 0; j < PairArrayLength; ++j) atoms[j] = j < frame.num_atoms ? j : 0;
  const L reach(reach_squared);
  int count = 0;
  for (int i = 0; i < frame.num_atoms; ++i) {
    list.start[i] = count;
    const L si[3] = {L(frame.s[i][0]), L(frame.s[i][1]), L(frame.s[i][2])};
    for (int j = i + 1; j < frame.num_atoms; j += L::Width) {
      L sj[3];
      L::LoadPositions(frame.s, &atoms[j], sj);
      L rho_squared(0.0);
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        const L d = MinimumImageOf(si[c] - sj[c]);
        rho_squared = rho_squared + d * d;
      }
      const typename L::Packer pack(~(rho_squared >= reach) & L::FirstLanes(frame.num_atoms - j));
      pack.StoreIndices(&atoms[j], &list.partners[count]);
      count += pack.count;
    }
  }
  list.start[frame.num_atoms] = count;
}

// The tabulated value of the rows m at offset delta.
template <typename L>
[[gnu::always_inline]] inline L TabulatedValue(const InteractionTable& table, const typename L::Rows& m, L delta) {
  L c[3];
  L::LoadTableRows(table, m, c);
  return TableValueOf(c[0], c[1], c[2], delta);
}

// The force terms of kept pairs k ... k + Width - 1 with force factor g.
template <typename L>
[[gnu::always_inline]] inline void StoreForceTerms(const PairFrame& frame, const KeptColumns& kept, int k, L g) {
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) (g * L::Load(kept.d[c] + k)).Store(kept.gd[c] + k);
  if (!frame.with_virial) return;
  double* const* cartesian = frame.unit_box ? kept.d : kept.x;
  const L x[3] = {L::Load(cartesian[0] + k), L::Load(cartesian[1] + k), L::Load(cartesian[2] + k)};
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) {
    const L f = g * x[a];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) (f * x[b]).Store(kept.virial[3 * a + b] + k);
  }
}

// Distance, table row and terms of every kept pair; false when some pair
// has no row. Two passes, rows first: short chains of work that the
// processor overlaps, where one chain from x . x through the square root,
// the divisions and the table to the terms would wait on each step.
template <typename L>
bool EvaluateKeptPairs(const PairFrame& frame, KeptPairs& pairs) {
  const int count = pairs.first[frame.num_atoms];
  const KeptColumns kept = ColumnsOf<L>(pairs);
  const L r_min(frame.r_min);
  const L r_max(frame.r_max);
  const L inverse_r_max(frame.exact_inverse_r_max);
  const bool multiply = frame.exact_inverse_r_max != 0.0;
  const L Delta_r(frame.Delta_r);
  typename L::Mask outside = L::FirstLanes(0);
  for (int k = 0; k < count; k += L::Width) {
    const L r = Sqrt(L::Load(kept.q + k));
    const L ratio = multiply ? r * inverse_r_max : r / r_max;
    const TableRowLanes<L> row = TableRowOfRatio(ratio, r - r_min, Delta_r);
    outside = outside | (~row.valid & L::FirstLanes(count - k));
    row.row.RowNumbers().Store(kept.row + k);
    row.delta.Store(kept.delta + k);
  }
  if (Any(outside)) return false;
  for (int k = 0; k < count; k += L::Width) {
    const typename L::Rows m = L::LoadRows(kept.row + k);
    const L delta = L::Load(kept.delta + k);
    if (frame.force_table != nullptr) StoreForceTerms(frame, kept, k, TabulatedValue(*frame.force_table, m, delta));
    if (frame.potential_table != nullptr) TabulatedValue(*frame.potential_table, m, delta).Store(kept.u + k);
  }
  return true;
}

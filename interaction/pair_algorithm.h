// The pair algorithm of the force and energy evaluations, written once over
// a lane type L (see geometry/lanes.h) and instantiated by each pair-kernel
// path. Besides the arithmetic of geometry/lanes.h, L provides:
//   L::Width                        pairs per lane vector
//   L::Load(p), v.Store(p)          Width consecutive doubles
//   L::FirstLanes(n)                the mask of lanes 0 ... n-1
//   Any(mask)                       whether some lane is set
//   L::LoadPositions(s, j, out)     x, y, z of the atoms j[0 ... Width-1] (rows of 4)
//   v.RowNumbers()                  a valid row number per lane, as L::Rows
//   L::LoadTableRows(t, m, out)     the three coefficients of the rows m
//   L::Packer(mask)                 stores the set lanes contiguously (a compress):
//                                   .Store(v, p), .StoreIndices(src, p), .count
//
// Templates only: a vector kernel includes this after its target pragma.
#pragma once

#include "geometry/lanes.h"
#include "interaction/pair_kernels.h"

// Geometry of every listed pair, in pair order; keeps those that are not
// exact zeros (see PairFrame).
template <typename L>
void KeepListedPairs(const PairFrame& frame, const PairList& list, KeptPairs& kept) {
  const L zero_from(frame.zero_from);
  const L check_from(frame.check_from);
  int count = 0;
  for (int i = 0; i < frame.num_atoms; ++i) {
    kept.first[i] = count;
    const L si[3] = {L(frame.s[i][0]), L(frame.s[i][1]), L(frame.s[i][2])};
    const int end = list.start[i + 1];
    for (int k = list.start[i]; k < end; k += L::Width) {
      const int* partners = &list.partners[k];
      L sj[3];
      L::LoadPositions(frame.s, partners, sj);
      const SeparationLanes<L> p = SeparationOf(si, sj, frame.h);
      const typename L::Mask zero = (p.q >= zero_from) & (p.q < check_from);
      const typename L::Packer pack(~zero & L::FirstLanes(end - k));
      pack.StoreIndices(partners, &kept.j[count]);
#pragma GCC unroll 3
      for (int c = 0; c < 3; ++c) {
        pack.Store(p.d[c], &kept.d[c][count]);
        pack.Store(p.x[c], &kept.x[c][count]);
      }
      pack.Store(p.q, &kept.q[count]);
      count += pack.count;
    }
  }
  kept.first[frame.num_atoms] = count;
}

// The tabulated value of the rows m at offset delta.
template <typename L>
L TabulatedValue(const InteractionTable& table, const typename L::Rows& m, L delta) {
  L c[3];
  L::LoadTableRows(table, m, c);
  return TableValueOf(c[0], c[1], c[2], delta);
}

// The force terms of kept pairs k ... k + Width - 1 with force factor g.
template <typename L>
void StoreForceTerms(const PairFrame& frame, KeptPairs& kept, int k, L g) {
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) (g * L::Load(&kept.d[c][k])).Store(&kept.gd[c][k]);
  if (!frame.with_virial) return;
  const L x[3] = {L::Load(&kept.x[0][k]), L::Load(&kept.x[1][k]), L::Load(&kept.x[2][k])};
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) {
    const L f = g * x[a];
#pragma GCC unroll 3
    for (int b = 0; b < 3; ++b) (f * x[b]).Store(&kept.virial[3 * a + b][k]);
  }
}

// Distance, table row and terms of every kept pair; false when some pair
// has no row.
template <typename L>
bool EvaluateKeptPairs(const PairFrame& frame, KeptPairs& kept) {
  const int count = kept.first[frame.num_atoms];
  const L r_min(frame.r_min);
  const L r_max(frame.r_max);
  const L Delta_r(frame.Delta_r);
  typename L::Mask outside = L::FirstLanes(0);
  for (int k = 0; k < count; k += L::Width) {
    const L r = Sqrt(L::Load(&kept.q[k]));
    const TableRowLanes<L> row = TableRowOf(r, r - r_min, r_max, Delta_r);
    outside = outside | (~row.valid & L::FirstLanes(count - k));
    const typename L::Rows m = row.row.RowNumbers();
    if (frame.force_table != nullptr) StoreForceTerms(frame, kept, k, TabulatedValue(*frame.force_table, m, row.delta));
    if (frame.potential_table != nullptr) TabulatedValue(*frame.potential_table, m, row.delta).Store(&kept.u[k]);
  }
  return !Any(outside);
}

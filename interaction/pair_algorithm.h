// The pair algorithm of the force and energy evaluations, written once over
// a lane type L (the concept PairLane below) and instantiated by each
// pair-kernel path. Besides the arithmetic and the runs of doubles of
// geometry/lanes.h (VectorLane), L provides:
//   v.RowNumbers()                  a valid row number per lane, as L::Rows
//   rows.Store(p), L::LoadRows(p)   Width row numbers to and from ints
//   L::LoadTableRows(t, m, out)     the three coefficients of the rows m
//   L::Packer(mask)                 stores the set lanes contiguously (a compress):
//                                   .Store(v, p), .StoreIndices(src, p), .count
//   L::StoreRows(v, p)              rows (v[0], v[1], v[2], 0) of the Width lanes at p
//   L::TruncRow(row)                only a lane of more than four doubles: trunc of
//                                   each of the four doubles of a Row4
//
// Templates only: a vector kernel includes this after its target pragma.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstring>

#include "geometry/atom_moves.h"
#include "geometry/lanes.h"
#include "interaction/pair_kernels.h"

// Four doubles as one vector of whatever width the instruction set has
// (GCC's vector extension): lane by lane the same IEEE operations as four
// scalars, in a form the compiler keeps in registers without shuffles.
using Row4 = double __attribute__((vector_size(32)));

// L::Packer and the lane types of the pair algorithm (see the top of this file).
template <typename Packer, typename L>
concept LanePacker = std::constructible_from<Packer, typename L::Mask> &&
                     requires(const Packer pack, L v, double* to, const int* source, int* indices) {
                       pack.Store(v, to);
                       pack.StoreIndices(source, indices);
                       { pack.count } -> std::convertible_to<int>;
                     };

template <typename L>
concept PairLane = VectorLane<L> && LanePacker<typename L::Packer, L> &&
                   requires(const L a, typename L::Rows rows, const int* from, int* to, const InteractionTable& table,
                            L (&out)[3], const L (&columns)[3], double* p) {
                     { a.RowNumbers() } -> std::same_as<typename L::Rows>;
                     rows.Store(to);
                     { L::LoadRows(from) } -> std::same_as<typename L::Rows>;
                     L::LoadTableRows(table, rows, out);
                     L::StoreRows(columns, p);
                   } && (L::Width <= 4 || requires(Row4& row) { L::TruncRow(row); });

// d and x . x of a pair in the unit box, where x is d (see PairFrame);
// Inside: both atoms strictly inside the box.
template <PairLane L, bool Inside>
[[gnu::always_inline]] inline SeparationLanes<L> UnitBoxSeparationOf(const L (&si)[3], const L (&sj)[3]) {
  SeparationLanes<L> p;
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) p.d[c] = Inside ? MinimumImageInsideOf(si[c] - sj[c]) : MinimumImageOf(si[c] - sj[c]);
  p.q = p.d[0] * p.d[0] + p.d[1] * p.d[1] + p.d[2] * p.d[2];
  return p;
}

// The arrays of KeptPairs as plain pointers, taken once per pass: a vector
// store may alias anything, so the data pointers of the vectors would
// otherwise be read again after every store.
struct KeptColumns {
  int* j;
  double* q;
  int* row;
  double* delta;
  double* g;
  double* u;
  double* x;  // rows x_0, x_1, x_2, 0 of every pair of a block (see PartnerRowOffset)
};

template <PairLane L>
KeptColumns ColumnsOf(KeptPairs& kept) {
  return {kept.j.data(), kept.q.data(), kept.row.data(), kept.delta.data(), kept.g.data(), kept.u.data(), kept.x.data()};
}

// Where the row of x of atom i's pair with atom j lies among the rows of
// atom i's partners i + 1, i + 2, ... (see KeepPartnersOf).
[[gnu::always_inline]] inline int PartnerRowOffset(int i, int j) { return 4 * (j - i - 1); }

// The room of atom i's rows among N atoms, rounded up to whole cache lines:
// every atom's rows start on one, and its stores of whole vectors of rows
// straddle none (at most 4 MaxAtoms doubles, which the scratch has for each
// atom of a block, with room for the last vector's rows past N).
[[gnu::always_inline]] inline int RowsRoom(int i, int n) { return (PartnerRowOffset(i, n) + 7) / 8 * 8; }

// The geometry a kernel is built for: any box (x = h d) or the unit box
// (x is d); every atom strictly inside the box or not (see PairFrame::inside);
// with the pair virial, for which x of every pair is stored as a row, kept
// or not: plain stores where the kept pairs' columns would each need a
// compress, and no rows to make of them later (d is formed again in the sums).
struct PairShape {
  bool unit_box;
  bool inside;
  bool virial;
};

// Geometry of atom i's pairs with atoms i + 1 ... N - 1, their positions
// read as columns, with no index and no transpose; appends those that are
// not exact zeros (see PairFrame) at out + count and returns the new count;
// with the virial, stores the rows of x of all of them at rows.
// Half of all pairs are within the cut-off of half the box, whatever N: a
// list of candidates would leave out too few to pay for gathering them.
template <PairLane L, PairShape Shape>
[[gnu::always_inline]] inline int KeepPartnersOf(const PairFrame& frame, int i, const KeptColumns& out, int count,
                                                     double* rows) {
  const L zero_from(frame.zero_from);
  const L check_from(frame.check_from);
  const L si[3] = {L(frame.s[i][0]), L(frame.s[i][1]), L(frame.s[i][2])};
  const BoxLanes<L> box = BoxLanesOf<L>(frame.h);  // once, not at every vector
  const int n = frame.num_atoms;
  // Lanes past N are kept out by the mask of the last vector alone; they
  // read the zeros past the last atom.
  const auto keep = [&](int j, typename L::Mask lanes) __attribute__((always_inline)) {
    const L sj[3] = {L::Load(frame.columns[0] + j), L::Load(frame.columns[1] + j), L::Load(frame.columns[2] + j)};
    const SeparationLanes<L> p = Shape.unit_box ? UnitBoxSeparationOf<L, Shape.inside>(si, sj)
                                                : SeparationOf<L, Shape.inside>(si, sj, box);
    // Inside, no pair reaches check_from (see PairFrame::inside).
    const typename L::Mask kept = Shape.inside ? p.q < zero_from : ~((p.q >= zero_from) & (p.q < check_from));
    const typename L::Packer pack(kept & lanes);
    pack.StoreIndices(AtomNumbers.data() + j, out.j + count);
    pack.Store(p.q, out.q + count);
    if (Shape.virial) L::StoreRows(Shape.unit_box ? p.d : p.x, rows + PartnerRowOffset(i, j));
    count += pack.count;
  };
  int j = i + 1;
  for (; j + L::Width <= n; j += L::Width) keep(j, L::FirstLanes(L::Width));
  if (j < n) keep(j, L::FirstLanes(n - j));
  return count;
}

// Geometry of every pair, in pair order; keeps j and x . x of those that
// are not exact zeros (see PairFrame).
template <PairLane L, PairShape Shape>
void KeepPairsIn(const PairFrame& frame, KeptPairs& kept) {
  const KeptColumns out = ColumnsOf<L>(kept);
  int* const first = kept.first.data();
  int count = 0;
  for (int i = 0; i < frame.num_atoms; ++i) {
    first[i] = count;
    count = KeepPartnersOf<L, Shape>(frame, i, out, count, nullptr);
  }
  first[frame.num_atoms] = count;
}

template <PairLane L>
void KeepPairs(const PairFrame& frame, KeptPairs& kept) {
  if (frame.unit_box)
    KeepPairsIn<L, PairShape{true, false, false}>(frame, kept);
  else
    KeepPairsIn<L, PairShape{false, false, false}>(frame, kept);
}

// The tabulated value of the rows m at offset delta.
template <PairLane L>
[[gnu::always_inline]] inline L TabulatedValue(const InteractionTable& table, const typename L::Rows& m, L delta) {
  L c[3];
  L::LoadTableRows(table, m, c);
  return TableValueOf(c[0], c[1], c[2], delta);
}

// Distance, table row and terms of the kept pairs 0 ... count - 1; false
// when some pair has no row. The lanes past count repeat the last pair's
// x . x: they have a row where it has one and need no mask. Two passes,
// rows first: short chains of work that the processor overlaps, where one
// chain from x . x through the square root, the divisions and the table to
// the terms would wait on each step.
template <PairLane L>
[[gnu::always_inline]] inline bool EvaluateKeptRange(const PairFrame& frame, const KeptColumns& kept, int count) {
  if (count == 0) return true;
  L(kept.q[count - 1]).Store(kept.q + count);
  const L r_min(frame.r_min);
  const L r_max(frame.r_max);
  const L inverse_r_max(frame.exact_inverse_r_max);
  const bool multiply = frame.exact_inverse_r_max != 0.0;
  const L Delta_r(frame.Delta_r);
  const L inverse_Delta_r(1.0 / frame.Delta_r);
  typename L::Mask outside = L::FirstLanes(0);
  for (int k = 0; k < count; k += L::Width) {
    const L r = Sqrt(L::Load(kept.q + k));
    const L ratio = multiply ? r * inverse_r_max : r / r_max;
    const L x = r - r_min;
    const TableRowLanes<L> row = TableRowOfParts(ratio, TruncatedQuotientOf(x, Delta_r, inverse_Delta_r), x, Delta_r);
    outside = outside | ~row.valid;
    row.row.RowNumbers().Store(kept.row + k);
    row.delta.Store(kept.delta + k);
  }
  if (Any(outside)) return false;
  for (int k = 0; k < count; k += L::Width) {
    const typename L::Rows m = L::LoadRows(kept.row + k);
    const L delta = L::Load(kept.delta + k);
    if (frame.force_table != nullptr) TabulatedValue(*frame.force_table, m, delta).Store(kept.g + k);
    if (frame.potential_table != nullptr) TabulatedValue(*frame.potential_table, m, delta).Store(kept.u + k);
  }
  return true;
}

// By reference: a vector passed or returned by value would change the
// calling convention between instruction sets. Over L, as everything here,
// so that each kernel file has its own copy built for its instruction set.
template <PairLane L>
[[gnu::always_inline]] inline void LoadRow(Row4& row, const double* p) {
  std::memcpy(&row, p, sizeof row);
}
template <PairLane L>
[[gnu::always_inline]] inline void StoreRow(double* p, const Row4& row) {
  std::memcpy(p, &row, sizeof row);
}

// A row of four copies of v. Where the instruction set has no four-double
// vector, the compiler would build one from four single stores read back as
// pairs, which the processor cannot forward; pairs of copies it can.
template <PairLane L>
[[gnu::always_inline]] inline void BroadcastRow(Row4& row, double v) {
  if constexpr (L::Width >= 4) {
    row = Row4{v, v, v, v};
  } else {
    using Pair = double __attribute__((vector_size(16)));
    const Pair pair = {v, v};
    std::memcpy(&row, &pair, sizeof pair);
    std::memcpy(reinterpret_cast<char*>(&row) + sizeof pair, &pair, sizeof pair);
  }
}

// trunc of each double of a row by the lane type's own Trunc, a lane vector
// at a time; a lane wider than the row brings its own L::TruncRow.
template <PairLane L>
[[gnu::always_inline]] inline void TruncRowOf(Row4& row) {
  if constexpr (L::Width > 4) {
    L::TruncRow(row);
  } else {
    double v[4];
    std::memcpy(v, &row, sizeof v);
    for (int c = 0; c < 4; c += L::Width) Trunc(L::Load(v + c)).Store(v + c);
    std::memcpy(&row, v, sizeof v);
  }
}

// TruncSmall of each double of a row (values below 2^31 in magnitude, see
// geometry/lanes.h): through 32-bit integers on the narrow lanes (SSE2 and
// one pair at a time), which have no rounding instruction, as their
// TruncSmall does; the lane type's Trunc elsewhere.
template <PairLane L>
[[gnu::always_inline]] inline void TruncSmallRowOf(Row4& row) {
  if constexpr (L::Width < 4) {
    using Int4 = int __attribute__((vector_size(16)));
    row = __builtin_convertvector(__builtin_convertvector(row, Int4), Row4);
  } else {
    TruncRowOf<L>(row);
  }
}

// The minimum image of a row of separations, lane by lane the operations of
// the pair lanes: MinimumImageInsideOf where every atom is inside the box,
// MinimumImageOf elsewhere.
template <PairLane L, bool Inside>
[[gnu::always_inline]] inline void MinimumImageRow(Row4& d) {
  Row4 whole = -2.0 * d;
  if (Inside) {
    TruncSmallRowOf<L>(whole);
    d = d + whole;
    return;
  }
  TruncRowOf<L>(whole);
  const Row4 image = d + whole;
  d = (d == 1.0) | (d == -1.0) ? Row4{} : image;
}

// Atom i's running sum of g d, started from what its earlier partners took
// off it, what it takes off each partner and, with the virial, the pressure
// tensor's running sums (from the rows of x of its pairs, see
// KeepPartnersOf), its kinetic tensor after its pairs: one pass over its
// kept pairs. d is formed again from the rows of positions, the same
// operations as in the geometry: cheaper in this pass, which waits on its
// running sums, than rows of g d made from columns.
template <PairLane L, PairShape Shape>
[[gnu::always_inline]] inline void AddForceSums(const PairFrame& frame, int i, const KeptColumns& kept, int begin,
                                                int end, const double* rows, PairSums& sums) {
  constexpr bool Virial = Shape.virial;
  double(*const partner)[4] = sums.partner;
  Row4 si;
  LoadRow<L>(si, frame.s[i]);
  Row4 a;
  LoadRow<L>(a, partner[i]);
  // Column b of the tensor takes the pair virial (g x_a) x_b for a = 0, 1, 2 at once.
  Row4 t[3] = {};
  if (Virial)
    for (int b = 0; b < 3; ++b) LoadRow<L>(t[b], sums.tensor.column[b]);
  for (int k = begin; k < end; ++k) {
    const int j = kept.j[k];
    Row4 d;
    LoadRow<L>(d, frame.s[j]);
    d = si - d;
    MinimumImageRow<L, Shape.inside>(d);
    Row4 g;
    BroadcastRow<L>(g, kept.g[k]);
    const Row4 gd = g * d;
    a += gd;
    double* const p = partner[j];
    Row4 taken;
    LoadRow<L>(taken, p);
    StoreRow<L>(p, taken - gd);
    if (Virial) {
      const double* const x_row = rows + PartnerRowOffset(i, j);
      Row4 x;
      LoadRow<L>(x, x_row);
      const Row4 gx = g * x;
#pragma GCC unroll 3
      for (int b = 0; b < 3; ++b) {
        Row4 x_b;
        BroadcastRow<L>(x_b, x_row[b]);
        t[b] += gx * x_b;
      }
    }
  }
  StoreRow<L>(partner[i], a);
  if (Virial)
    for (int b = 0; b < 3; ++b) {
      Row4 kinetic;
      LoadRow<L>(kinetic, frame.kinetic[i].column[b]);
      StoreRow<L>(sums.tensor.column[b], t[b] + kinetic);
    }
}

// Atom i's share of the sums, its kept pairs in order: the forces' and the
// pressure tensor's (AddForceSums) and the potential's. Additions in the
// order of the literal loop, each lane of a row its own sum, whatever the
// lane type.
template <PairLane L, PairShape Shape>
[[gnu::always_inline]] inline void AddAtomSums(const PairFrame& frame, int i, const KeptColumns& kept, int begin,
                                               int end, const double* rows, PairSums& sums) {
  if (frame.force_table != nullptr) AddForceSums<L, Shape>(frame, i, kept, begin, end, rows, sums);
  if (frame.potential_table != nullptr) {
    double u = sums.potential;
    double shifted = sums.shifted_potential;
    for (int k = begin; k < end; ++k) {
      u += kept.u[k];
      if (kept.row[k] != 0) shifted += kept.u[k] - frame.potential_shift;
    }
    sums.potential = u;
    sums.shifted_potential = shifted;
  }
}

// The whole evaluation, a block of atoms at a time so that their pairs stay
// in the nearest cache (about 5 kB for four atoms of the 108-atom crystal,
// 12 kB with the rows of x for the virial, against a few hundred kB for all
// pairs at once): geometry, terms and sums; false when some pair has no row.
template <PairLane L, PairShape Shape>
bool SumPairTermsIn(const PairFrame& frame, KeptPairs& scratch, PairSums& sums) {
  const KeptColumns kept = ColumnsOf<L>(scratch);
  int* const first = scratch.first.data();
  const int n = frame.num_atoms;
  double* rows[PairBlockAtoms];  // each atom's rows of x, one per partner
  for (int block = 0; block < n; block += PairBlockAtoms) {
    const int atoms = std::min(PairBlockAtoms, n - block);
    int count = 0;
    double* next_rows = kept.x;
    for (int a = 0; a < atoms; ++a) {
      const int i = block + a;
      first[a] = count;
      rows[a] = next_rows;
      next_rows += RowsRoom(i, n);
      count = KeepPartnersOf<L, Shape>(frame, i, kept, count, rows[a]);
    }
    first[atoms] = count;
    if (!EvaluateKeptRange<L>(frame, kept, count)) return false;
    for (int a = 0; a < atoms; ++a) AddAtomSums<L, Shape>(frame, block + a, kept, first[a], first[a + 1], rows[a], sums);
  }
  return true;
}

template <PairLane L, bool Virial>
bool SumPairTermsWith(const PairFrame& frame, KeptPairs& scratch, PairSums& sums) {
  if (!frame.unit_box)
    return frame.inside ? SumPairTermsIn<L, PairShape{false, true, Virial}>(frame, scratch, sums)
                        : SumPairTermsIn<L, PairShape{false, false, Virial}>(frame, scratch, sums);
  return frame.inside ? SumPairTermsIn<L, PairShape{true, true, Virial}>(frame, scratch, sums)
                      : SumPairTermsIn<L, PairShape{true, false, Virial}>(frame, scratch, sums);
}

template <PairLane L>
bool SumPairTerms(const PairFrame& frame, KeptPairs& scratch, PairSums& sums) {
  return frame.with_virial && frame.force_table != nullptr ? SumPairTermsWith<L, true>(frame, scratch, sums)
                                                           : SumPairTermsWith<L, false>(frame, scratch, sums);
}

// The kernels of one lane type, each instantiated in the including file,
// under its target pragma.
template <PairLane L>
constexpr PairKernels PairKernelsOf(std::string_view name) {
  return {name, KeepPairs<L>, SumPairTerms<L>, DriftAndWrap<L>, Kick<L>};
}

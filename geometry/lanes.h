// The pair rules written once over a lane type: the minimum image, the
// pair separation and the table row, for one pair at a time (ScalarLane,
// geometry/scalar_lane.h) or several (the vector lanes of the pair kernels).
// A lane type L (the concept Lane below) holds one double per lane and
// provides, lane by lane and each correctly rounded: + - * / with doubles
// converting to L, Sqrt, Trunc (rounding toward zero), TruncSmall (the
// same for values below 2^31 in magnitude, where the sign of a zero result
// does not matter: lanes without a rounding instruction go through 32-bit
// integers), Abs, comparisons giving an L::Mask (& | ~ on masks, Any) and
// Select(mask, a, b). So every instantiation rounds exactly as the scalar one.
//
// Templates only: a vector kernel includes this after its target pragma so
// that each instantiation is compiled for its instruction set. Each rule is
// inlined where it is used: the pair loops are made of them.
#pragma once

#include <concepts>

#include "state/simulation_state.h"

// The lane types of the rules below (see the top of this file).
template <typename L>
concept Lane = std::constructible_from<L, double> && requires(L a, L b, typename L::Mask m) {
  { a + b } -> std::same_as<L>;
  { a - b } -> std::same_as<L>;
  { a * b } -> std::same_as<L>;
  { a / b } -> std::same_as<L>;
  { Sqrt(a) } -> std::same_as<L>;
  { Trunc(a) } -> std::same_as<L>;
  { TruncSmall(a) } -> std::same_as<L>;
  { Abs(a) } -> std::same_as<L>;
  { a == b } -> std::same_as<typename L::Mask>;
  { a >= b } -> std::same_as<typename L::Mask>;
  { a <= b } -> std::same_as<typename L::Mask>;
  { a < b } -> std::same_as<typename L::Mask>;
  { m & m } -> std::same_as<typename L::Mask>;
  { m | m } -> std::same_as<typename L::Mask>;
  { ~m } -> std::same_as<typename L::Mask>;
  { Any(m) } -> std::same_as<bool>;
  { Select(m, a, b) } -> std::same_as<L>;
};

// A lane type that also reads and writes runs of doubles, L::Width at a
// time; L::FirstLanes(n) is the mask of lanes 0 ... n - 1.
template <typename L>
concept VectorLane = Lane<L> && requires(const L a, const double* from, double* to, int n) {
  { L::Width } -> std::convertible_to<int>;
  { L::Load(from) } -> std::same_as<L>;
  a.Store(to);
  { L::FirstLanes(n) } -> std::same_as<typename L::Mask>;
};

// Folds a scaled coordinate once: trunc(1 - 2t) + t, with 1 - 2t formed as
// t * (-2) + 1. Leaves (0, 1) unchanged, turns 0 into 1 and 1 into 0, and
// folds back moves of less than half a box edge.
template <Lane L>
[[gnu::always_inline]] inline L WrapOf(L t) {
  return Trunc(t * L(-2.0) + L(1.0)) + t;
}

// d + trunc(-2d), which maps (-1, 1) into [-0.5, 0.5]; 0 for a separation of
// exactly one box edge (one coordinate 0, the other 1: the same point).
template <Lane L>
[[gnu::always_inline]] inline L MinimumImageOf(L d) {
  return Select(Abs(d) == L(1.0), L(0.0), d + Trunc(L(-2.0) * d));
}

// The same for a separation below one box edge (both points strictly
// inside the box): the exception of exactly one edge cannot arise, -2 d
// lies in (-2, 2), and d is no negative zero (s - s is +0), so d plus a
// zero of either sign is d and TruncSmall serves.
template <Lane L>
[[gnu::always_inline]] inline L MinimumImageInsideOf(L d) {
  return d + TruncSmall(L(-2.0) * d);
}

// A pair's scaled separation s_i - s_j after the minimum image, its
// Cartesian image x = h d and x . x, each sum left to right.
template <Lane L>
struct SeparationLanes {
  L d[3];
  L x[3];
  L q;
};

// h as lanes, for loops that form many separations in one box.
template <Lane L>
struct BoxLanes {
  L h[3][3];
};

template <Lane L>
[[gnu::always_inline]] inline BoxLanes<L> BoxLanesOf(const Matrix3& h) {
  BoxLanes<L> box;
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) box.h[a][b] = L(h[a][b]);
  return box;
}

// Inside: both points strictly inside the box (see MinimumImageInsideOf).
template <Lane L, bool Inside = false>
[[gnu::always_inline]] inline SeparationLanes<L> SeparationOf(const L (&si)[3], const L (&sj)[3], const BoxLanes<L>& box) {
  SeparationLanes<L> p;
#pragma GCC unroll 3
  for (int c = 0; c < 3; ++c) p.d[c] = Inside ? MinimumImageInsideOf(si[c] - sj[c]) : MinimumImageOf(si[c] - sj[c]);
#pragma GCC unroll 3
  for (int a = 0; a < 3; ++a) p.x[a] = box.h[a][0] * p.d[0] + box.h[a][1] * p.d[1] + box.h[a][2] * p.d[2];
  p.q = p.x[0] * p.x[0] + p.x[1] * p.x[1] + p.x[2] * p.x[2];
  return p;
}

template <Lane L>
[[gnu::always_inline]] inline SeparationLanes<L> SeparationOf(const L (&si)[3], const L (&sj)[3], const Matrix3& h) {
  return SeparationOf(si, sj, BoxLanesOf<L>(h));
}

// The table row of a distance r with offset x = r - r_min:
// k = trunc(r / r_max), b = trunc(x / Delta_r), m = (b + 1)(1 - k), valid
// for rows 0 ... 500 (ordered comparisons: a distance that is not a number
// has no row); row m, or 0 where there is none; delta = x - (row - 0.5) Delta_r.
template <Lane L>
struct TableRowLanes {
  typename L::Mask valid;
  L m;  // the row number as computed, valid or not
  L row;
  L delta;
};

// The same with r / r_max and b = trunc(x / Delta_r) already formed by the caller.
template <Lane L>
[[gnu::always_inline]] inline TableRowLanes<L> TableRowOfParts(L r_over_r_max, L b, L x, L Delta_r) {
  const L k = Trunc(r_over_r_max);
  const L m = (b + L(1.0)) * (L(1.0) - k);
  const typename L::Mask valid = (m >= L(0.0)) & (m <= L(NumGridIntervals));
  const L row = Select(valid, m, L(0.0));
  return {valid, m, row, x - (row - L(0.5)) * Delta_r};
}

template <Lane L>
[[gnu::always_inline]] inline TableRowLanes<L> TableRowOf(L r, L x, L r_max, L Delta_r) {
  return TableRowOfParts(r / r_max, Trunc(x / Delta_r), x, Delta_r);
}

// trunc(x / Delta_r) without the division where that is sure to give the
// same: with y = x (1 / Delta_r), the two roundings put y within
// 3.4e-16 |x / Delta_r| of the quotient x / Delta_r as rounded, so where
// |y| < 1024 and y is more than 1e-9 from every whole number, both lie
// between the same whole numbers and truncate alike. Anywhere else (a
// quotient at or near a whole number, large, not a number) the division.
template <Lane L>
[[gnu::always_inline]] inline L TruncatedQuotientOf(L x, L Delta_r, L inverse_Delta_r) {
  const L y = x * inverse_Delta_r;
  const L whole = Trunc(y);
  const L fraction = Abs(y - whole);
  const typename L::Mask clear = (L(1e-9) < fraction) & (fraction < L(1.0 - 1e-9)) & (Abs(y) < L(1024.0));
  return Any(~clear) ? Trunc(x / Delta_r) : whole;
}

// The tabulated value of a row with coefficients c0, c1, c2 at offset delta:
// (c1 delta + c0) + (delta delta) c2.
template <Lane L>
[[gnu::always_inline]] inline L TableValueOf(L c0, L c1, L c2, L delta) {
  return (c1 * delta + c0) + (delta * delta) * c2;
}

// The pair kernels four pairs at a time with AVX2 (256-bit) instructions,
// compiled for that instruction set only inside this file and chosen at run
// time. Lane by lane they round exactly as the portable kernels: only
// additions, subtractions, multiplications, divisions and square roots,
// each correctly rounded, no fused multiply-add, truncation by rounding
// toward zero; a table row is read only for rows 0 ... 500.
//
// The work is split into three short passes over the partners (geometry,
// table row, tabulated value) instead of one long chain per batch of four:
// short independent chains let the processor overlap many batches and hide
// the latencies of the square root and the divisions (about twice as fast).
#include "interaction/pair_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

// Everything below is built for AVX2 and runs only where the processor has it.
#pragma GCC push_options
#pragma GCC target("avx2")

namespace {

constexpr int Width = 4;

using Columns = double[3][PairArrayLength];

// Intermediate values of atom i's pairs, indexed by partner j.
struct PairScratch {
  alignas(32) Columns d;  // scaled separation after the minimum image
  alignas(32) Columns x;  // Cartesian separation h d
  alignas(32) double r[PairArrayLength];
  alignas(32) double delta[PairArrayLength];  // offset from the centre of the row
  alignas(32) int row[PairArrayLength];
};

// Three components of four pairs.
struct Lanes3 {
  __m256d x, y, z;
};

inline Lanes3 Broadcast(double x, double y, double z) {
  return {_mm256_set1_pd(x), _mm256_set1_pd(y), _mm256_set1_pd(z)};
}

inline Lanes3 Load(const Columns& columns, int j) {
  return {_mm256_loadu_pd(&columns[0][j]), _mm256_loadu_pd(&columns[1][j]), _mm256_loadu_pd(&columns[2][j])};
}

inline void Store(Columns& columns, int j, const Lanes3& v) {
  _mm256_storeu_pd(&columns[0][j], v.x);
  _mm256_storeu_pd(&columns[1][j], v.y);
  _mm256_storeu_pd(&columns[2][j], v.z);
}

inline Lanes3 Scale(__m256d g, const Lanes3& v) {
  return {_mm256_mul_pd(g, v.x), _mm256_mul_pd(g, v.y), _mm256_mul_pd(g, v.z)};
}

// a.x b.x + a.y b.y + a.z b.z, left to right.
inline __m256d Dot(const Lanes3& a, const Lanes3& b) {
  return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a.x, b.x), _mm256_mul_pd(a.y, b.y)), _mm256_mul_pd(a.z, b.z));
}

inline __m256d Trunc(__m256d v) { return _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }

// d + trunc(-2d), and 0 for a separation of exactly one box edge.
inline __m256d MinimumImage(__m256d d) {
  const __m256d image = _mm256_add_pd(d, Trunc(_mm256_mul_pd(_mm256_set1_pd(-2.0), d)));
  const __m256d magnitude = _mm256_andnot_pd(_mm256_set1_pd(-0.0), d);
  const __m256d whole_edge = _mm256_cmp_pd(magnitude, _mm256_set1_pd(1.0), _CMP_EQ_OQ);
  return _mm256_blendv_pd(image, _mm256_setzero_pd(), whole_edge);
}

// d, x = h d and r = |x| of the pairs (i, j), j = i+1 ... N-1.
void Geometry(int i, const PairFrame& frame, PairScratch& pairs) {
  const Lanes3 si = Broadcast(frame.s[0][i], frame.s[1][i], frame.s[2][i]);
  const Matrix3& h = frame.h;
  const Lanes3 h_rows[3] = {Broadcast(h[0][0], h[0][1], h[0][2]), Broadcast(h[1][0], h[1][1], h[1][2]),
                            Broadcast(h[2][0], h[2][1], h[2][2])};
  for (int j = i + 1; j < frame.num_atoms; j += Width) {
    const Lanes3 sj = Load(frame.s, j);
    const Lanes3 d{MinimumImage(_mm256_sub_pd(si.x, sj.x)), MinimumImage(_mm256_sub_pd(si.y, sj.y)),
                   MinimumImage(_mm256_sub_pd(si.z, sj.z))};
    const Lanes3 x{Dot(h_rows[0], d), Dot(h_rows[1], d), Dot(h_rows[2], d)};
    Store(pairs.d, j, d);
    Store(pairs.x, j, x);
    _mm256_storeu_pd(&pairs.r[j], _mm256_sqrt_pd(Dot(x, x)));
  }
}

// Table row m = (trunc((r - r_min) / Delta_r) + 1)(1 - trunc(r / r_max)) and
// delta = (r - r_min) - (m - 0.5) Delta_r. Returns false when a pair has no
// row (ordered comparisons: a distance that is not a number has none);
// row 0 then stands in for it. Lanes from N on are padding.
bool TableRows(int i, const PairFrame& frame, PairScratch& pairs) {
  const __m256d r_min = _mm256_set1_pd(frame.r_min);
  const __m256d r_max = _mm256_set1_pd(frame.r_max);
  const __m256d Delta_r = _mm256_set1_pd(frame.Delta_r);
  const __m256d one = _mm256_set1_pd(1.0);
  const __m256d last_row = _mm256_set1_pd(NumGridIntervals);
  const __m256d num_atoms = _mm256_set1_pd(frame.num_atoms);
  const __m256d lane_offsets = _mm256_setr_pd(0.0, 1.0, 2.0, 3.0);
  __m256d outside = _mm256_setzero_pd();
  for (int j = i + 1; j < frame.num_atoms; j += Width) {
    const __m256d r = _mm256_loadu_pd(&pairs.r[j]);
    const __m256d offset = _mm256_sub_pd(r, r_min);
    const __m256d k = Trunc(_mm256_div_pd(r, r_max));
    const __m256d b = Trunc(_mm256_div_pd(offset, Delta_r));
    const __m256d m = _mm256_mul_pd(_mm256_add_pd(b, one), _mm256_sub_pd(one, k));
    const __m256d in_table = _mm256_and_pd(_mm256_cmp_pd(m, _mm256_setzero_pd(), _CMP_GE_OQ),
                                           _mm256_cmp_pd(m, last_row, _CMP_LE_OQ));
    const __m256d lane = _mm256_add_pd(_mm256_set1_pd(j), lane_offsets);
    const __m256d real_pair = _mm256_cmp_pd(lane, num_atoms, _CMP_LT_OQ);
    outside = _mm256_or_pd(outside, _mm256_andnot_pd(in_table, real_pair));
    const __m256d row = _mm256_and_pd(m, in_table);
    const __m256d delta = _mm256_sub_pd(offset, _mm256_mul_pd(_mm256_sub_pd(row, _mm256_set1_pd(0.5)), Delta_r));
    _mm256_storeu_pd(&pairs.delta[j], delta);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(&pairs.row[j]), _mm256_cvttpd_epi32(row));
  }
  return _mm256_movemask_pd(outside) == 0;
}

// (T(m,2) delta + T(m,1)) + (delta delta) T(m,3) of pairs j ... j+3. The
// four rows are read whole (three coefficients, the fourth lane masked off)
// and transposed into one vector per coefficient.
inline __m256d TabulatedValue(const InteractionTable& table, const PairScratch& pairs, int j) {
  const __m256i three_lanes = _mm256_setr_epi64x(-1, -1, -1, 0);
  const __m256d r0 = _mm256_maskload_pd(table[pairs.row[j]].data(), three_lanes);
  const __m256d r1 = _mm256_maskload_pd(table[pairs.row[j + 1]].data(), three_lanes);
  const __m256d r2 = _mm256_maskload_pd(table[pairs.row[j + 2]].data(), three_lanes);
  const __m256d r3 = _mm256_maskload_pd(table[pairs.row[j + 3]].data(), three_lanes);
  const __m256d low01 = _mm256_unpacklo_pd(r0, r1);   // coefficients 1 and 3 of rows j, j+1
  const __m256d high01 = _mm256_unpackhi_pd(r0, r1);  // coefficient 2 of rows j, j+1
  const __m256d low23 = _mm256_unpacklo_pd(r2, r3);
  const __m256d high23 = _mm256_unpackhi_pd(r2, r3);
  const __m256d c1 = _mm256_permute2f128_pd(low01, low23, 0x20);
  const __m256d c2 = _mm256_permute2f128_pd(high01, high23, 0x20);
  const __m256d c3 = _mm256_permute2f128_pd(low01, low23, 0x31);
  const __m256d delta = _mm256_loadu_pd(&pairs.delta[j]);
  return _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(c2, delta), c1), _mm256_mul_pd(_mm256_mul_pd(delta, delta), c3));
}

// Appends the partners among j ... j+3 whose force factor is not zero (NaN
// included, as the scalar test g != 0), leaving out the padding.
inline void AddPartners(__m256d g, int j, int num_atoms, ForcePairTerms& terms) {
  const int nonzero = _mm256_movemask_pd(_mm256_cmp_pd(g, _mm256_setzero_pd(), _CMP_NEQ_UQ));
  const int lanes = num_atoms - j < Width ? num_atoms - j : Width;
  for (int lane = 0; lane < lanes; ++lane) {
    terms.partners[terms.num_partners] = j + lane;
    terms.num_partners += (nonzero >> lane) & 1;
  }
}

// Row a of the pair virial f x^T: f_a x_b for b = 1, 2, 3.
inline void StoreVirialRow(ForcePairTerms& terms, int a, int j, __m256d f_a, const Lanes3& x) {
  _mm256_storeu_pd(&terms.virial[3 * a][j], _mm256_mul_pd(f_a, x.x));
  _mm256_storeu_pd(&terms.virial[3 * a + 1][j], _mm256_mul_pd(f_a, x.y));
  _mm256_storeu_pd(&terms.virial[3 * a + 2][j], _mm256_mul_pd(f_a, x.z));
}

bool Avx2ForceTerms(int i, const PairFrame& frame, AtomColumns& acceleration, ForcePairTerms& terms) {
  PairScratch pairs;
  Geometry(i, frame, pairs);
  if (!TableRows(i, frame, pairs)) return false;
  terms.num_partners = 0;
  for (int j = i + 1; j < frame.num_atoms; j += Width) {
    const __m256d g = TabulatedValue(*frame.table, pairs, j);
    AddPartners(g, j, frame.num_atoms, terms);
    const Lanes3 gd = Scale(g, Load(pairs.d, j));
    Store(terms.gd, j, gd);
    const Lanes3 a = Load(acceleration, j);
    Store(acceleration, j, {_mm256_sub_pd(a.x, gd.x), _mm256_sub_pd(a.y, gd.y), _mm256_sub_pd(a.z, gd.z)});
    const Lanes3 x = Load(pairs.x, j);
    const Lanes3 f = Scale(g, x);
    StoreVirialRow(terms, 0, j, f.x, x);
    StoreVirialRow(terms, 1, j, f.y, x);
    StoreVirialRow(terms, 2, j, f.z, x);
  }
  return true;
}

bool Avx2PotentialTerms(int i, const PairFrame& frame, double* potential) {
  PairScratch pairs;
  Geometry(i, frame, pairs);
  if (!TableRows(i, frame, pairs)) return false;
  for (int j = i + 1; j < frame.num_atoms; j += Width)
    _mm256_storeu_pd(&potential[j], TabulatedValue(*frame.table, pairs, j));
  return true;
}

}  // namespace

#pragma GCC pop_options

const PairKernels Avx2PairKernels{"avx2", Avx2ForceTerms, Avx2PotentialTerms};

#else

const PairKernels Avx2PairKernels{"avx2", nullptr, nullptr};

#endif

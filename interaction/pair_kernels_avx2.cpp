// The pair algorithm four pairs at a time with AVX2 (256-bit) instructions,
// compiled for that instruction set only inside this file and chosen at run
// time. The lane type uses only additions, subtractions, multiplications,
// divisions and square roots, each correctly rounded, no fused
// multiply-add, and truncation by rounding toward zero, so lane by lane it
// rounds exactly as ScalarLane; a table row is read only for rows 0 ... 500.
#include "interaction/pair_kernels.h"

#if defined(__x86_64__)

#include <immintrin.h>

#include <array>
#include <cstdint>

// Everything below is built for AVX2 and runs only where the processor has
// it; nothing here is shared with the code of other files (the lane type
// lives in an unnamed namespace, so every instantiation is this file's own).
#pragma GCC push_options
#pragma GCC target("avx2")

#include "interaction/pair_algorithm.h"

namespace {

// For each 4-bit mask of kept lanes, the 32-bit elements that move the kept
// lanes to the front: per double lane l the pair 2l, 2l + 1 (Doubles) or
// the element l (Ints).
struct CompressTables {
  std::array<std::array<int, 8>, 16> doubles{};
  std::array<std::array<int, 8>, 16> ints{};
};

constexpr CompressTables MakeCompressTables() {
  CompressTables t{};
  for (int bits = 0; bits < 16; ++bits) {
    int out = 0;
    for (int lane = 0; lane < 4; ++lane)
      if ((bits >> lane) & 1) {
        t.doubles[bits][2 * out] = 2 * lane;
        t.doubles[bits][2 * out + 1] = 2 * lane + 1;
        t.ints[bits][out] = lane;
        ++out;
      }
  }
  return t;
}

alignas(32) constexpr CompressTables Compress = MakeCompressTables();

struct Avx2Lane {
  static constexpr int Width = 4;

  struct Mask {
    __m256d m;
  };

  __m256d v;

  Avx2Lane() = default;
  Avx2Lane(__m256d value) : v(value) {}                // NOLINT: a lane is its register
  Avx2Lane(double value) : v(_mm256_set1_pd(value)) {}  // NOLINT: the same value in every lane

  static Avx2Lane Load(const double* p) { return _mm256_loadu_pd(p); }
  void Store(double* p) const { _mm256_storeu_pd(p, v); }

  static Mask FirstLanes(int n) {
    alignas(32) static constexpr std::int64_t lanes[8] = {-1, -1, -1, -1, 0, 0, 0, 0};
    const int first = n < 0 ? 0 : n > 4 ? 4 : n;
    return {_mm256_castsi256_pd(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(&lanes[4 - first])))};
  }

  // Four row numbers as 32-bit integers in one register.
  struct Rows {
    __m128i m;
    void Store(int* p) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), m); }
  };
  Rows RowNumbers() const { return {_mm256_cvttpd_epi32(v)}; }
  static Rows LoadRows(const int* p) { return {_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))}; }

  // Coefficients 1 and 2 of each row as one pair, coefficient 3 alone (a
  // masked load of three would be slower, and three gathers measured 9 %
  // slower a constant-pressure step), transposed into one vector per
  // coefficient.
  static void LoadTableRows(const InteractionTable& table, Rows rows, Avx2Lane (&out)[3]) {
    const double* t0 = table[_mm_cvtsi128_si32(rows.m)].data();
    const double* t1 = table[_mm_extract_epi32(rows.m, 1)].data();
    const double* t2 = table[_mm_extract_epi32(rows.m, 2)].data();
    const double* t3 = table[_mm_extract_epi32(rows.m, 3)].data();
    const __m256d rows02 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t0)), _mm_loadu_pd(t2), 1);
    const __m256d rows13 = _mm256_insertf128_pd(_mm256_castpd128_pd256(_mm_loadu_pd(t1)), _mm_loadu_pd(t3), 1);
    out[0] = _mm256_unpacklo_pd(rows02, rows13);
    out[1] = _mm256_unpackhi_pd(rows02, rows13);
    const __m128d third01 = _mm_unpacklo_pd(_mm_load_sd(t0 + 2), _mm_load_sd(t1 + 2));
    const __m128d third23 = _mm_unpacklo_pd(_mm_load_sd(t2 + 2), _mm_load_sd(t3 + 2));
    out[2] = _mm256_insertf128_pd(_mm256_castpd128_pd256(third01), third23, 1);
  }

  // Four rows (v0, v1, v2, 0) from the columns v.
  static void StoreRows(const Avx2Lane (&v)[3], double* p) {
    const __m256d zero = _mm256_setzero_pd();
    const __m256d low01 = _mm256_unpacklo_pd(v[0].v, v[1].v);   // lanes 0 and 2
    const __m256d high01 = _mm256_unpackhi_pd(v[0].v, v[1].v);  // lanes 1 and 3
    const __m256d low2 = _mm256_unpacklo_pd(v[2].v, zero);
    const __m256d high2 = _mm256_unpackhi_pd(v[2].v, zero);
    _mm256_storeu_pd(p, _mm256_permute2f128_pd(low01, low2, 0x20));
    _mm256_storeu_pd(p + 4, _mm256_permute2f128_pd(high01, high2, 0x20));
    _mm256_storeu_pd(p + 8, _mm256_permute2f128_pd(low01, low2, 0x31));
    _mm256_storeu_pd(p + 12, _mm256_permute2f128_pd(high01, high2, 0x31));
  }

  // AVX2 has no compress: a permutation from a table of the 16 lane masks.
  struct Packer {
    int count;
    int bits;
    explicit Packer(Mask keep) : count(0), bits(_mm256_movemask_pd(keep.m)) { count = __builtin_popcount(bits); }
    void Store(Avx2Lane value, double* p) const {
      const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(Compress.doubles[bits].data()));
      _mm256_storeu_pd(p, _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(value.v), order)));
    }
    void StoreIndices(const int* source, int* p) const {
      const __m256i order = _mm256_load_si256(reinterpret_cast<const __m256i*>(Compress.ints[bits].data()));
      const __m256i indices = _mm256_castsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(source)));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(p),
                       _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(indices, order)));
    }
  };
};

// The arithmetic, free functions found by argument lookup (GCC builds a
// friend defined in the class without the target of the pragma).
using Mask = Avx2Lane::Mask;
Mask operator&(Mask a, Mask b) { return {_mm256_and_pd(a.m, b.m)}; }
Mask operator|(Mask a, Mask b) { return {_mm256_or_pd(a.m, b.m)}; }
Mask operator~(Mask a) { return {_mm256_xor_pd(a.m, _mm256_castsi256_pd(_mm256_set1_epi64x(-1)))}; }
bool Any(Mask a) { return _mm256_movemask_pd(a.m) != 0; }
Avx2Lane operator+(Avx2Lane a, Avx2Lane b) { return _mm256_add_pd(a.v, b.v); }
Avx2Lane operator-(Avx2Lane a, Avx2Lane b) { return _mm256_sub_pd(a.v, b.v); }
Avx2Lane operator*(Avx2Lane a, Avx2Lane b) { return _mm256_mul_pd(a.v, b.v); }
Avx2Lane operator/(Avx2Lane a, Avx2Lane b) { return _mm256_div_pd(a.v, b.v); }
Mask operator==(Avx2Lane a, Avx2Lane b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_EQ_OQ)}; }
Mask operator>=(Avx2Lane a, Avx2Lane b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_GE_OQ)}; }
Mask operator<=(Avx2Lane a, Avx2Lane b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LE_OQ)}; }
Mask operator<(Avx2Lane a, Avx2Lane b) { return {_mm256_cmp_pd(a.v, b.v, _CMP_LT_OQ)}; }
Avx2Lane Sqrt(Avx2Lane a) { return _mm256_sqrt_pd(a.v); }
Avx2Lane Trunc(Avx2Lane a) { return _mm256_round_pd(a.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
Avx2Lane TruncSmall(Avx2Lane a) { return Trunc(a); }
Avx2Lane Abs(Avx2Lane a) { return _mm256_andnot_pd(_mm256_set1_pd(-0.0), a.v); }
Avx2Lane Select(Mask m, Avx2Lane a, Avx2Lane b) { return _mm256_blendv_pd(b.v, a.v, m.m); }

}  // namespace

const PairKernels Avx2PairKernels = PairKernelsOf<Avx2Lane>("avx2");

#pragma GCC pop_options

#else

const PairKernels Avx2PairKernels{"avx2", nullptr, nullptr};

#endif

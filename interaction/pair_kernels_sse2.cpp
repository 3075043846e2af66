// The pair algorithm two pairs at a time with SSE2 (128-bit) instructions,
// which every x86-64 processor has: the path of a processor without AVX2.
// Lane by lane it rounds exactly as ScalarLane: additions, subtractions,
// multiplications, divisions and square roots, each correctly rounded, no
// fused multiply-add; SSE2 has no rounding instruction, so truncation goes
// through a 32-bit integer where the value is below 2^31 in magnitude (every
// other double, not a number included, is its own truncation) and keeps the
// sign of a zero. A table row is read only for rows 0 ... 500.
#include "interaction/pair_kernels.h"

#if defined(__x86_64__)

#include <emmintrin.h>

#include <cstdint>

#include "interaction/pair_algorithm.h"

namespace {

struct Sse2Lane {
  static constexpr int Width = 2;

  struct Mask {
    __m128d m;
  };

  __m128d v;

  Sse2Lane() = default;
  Sse2Lane(__m128d value) : v(value) {}                // NOLINT: a lane is its register
  Sse2Lane(double value) : v(_mm_set1_pd(value)) {}  // NOLINT: the same value in both lanes

  static Sse2Lane Load(const double* p) { return _mm_loadu_pd(p); }
  void Store(double* p) const { _mm_storeu_pd(p, v); }

  static Mask FirstLanes(int n) {
    alignas(16) static constexpr std::int64_t lanes[4] = {-1, -1, 0, 0};
    const int first = n < 0 ? 0 : n > 2 ? 2 : n;
    return {_mm_castsi128_pd(_mm_loadu_si128(reinterpret_cast<const __m128i*>(&lanes[2 - first])))};
  }

  struct Rows {
    int m[2];
    void Store(int* p) const { p[0] = m[0], p[1] = m[1]; }
  };
  // Valid row numbers are 0 ... 500: a 32-bit conversion is exact.
  Rows RowNumbers() const {
    const __m128i rows = _mm_cvttpd_epi32(v);
    return {{_mm_cvtsi128_si32(rows), _mm_cvtsi128_si32(_mm_srli_si128(rows, 4))}};
  }
  static Rows LoadRows(const int* p) { return {{p[0], p[1]}}; }
  static void LoadTableRows(const InteractionTable& table, Rows rows, Sse2Lane (&out)[3]) {
    const double* t0 = table[rows.m[0]].data();
    const double* t1 = table[rows.m[1]].data();
    const __m128d ab0 = _mm_loadu_pd(t0);
    const __m128d ab1 = _mm_loadu_pd(t1);
    out[0] = _mm_unpacklo_pd(ab0, ab1);
    out[1] = _mm_unpackhi_pd(ab0, ab1);
    out[2] = _mm_unpacklo_pd(_mm_load_sd(t0 + 2), _mm_load_sd(t1 + 2));
  }

  static void StoreRows(const Sse2Lane (&v)[3], double* p) {
    const __m128d zero = _mm_setzero_pd();
    _mm_storeu_pd(p, _mm_unpacklo_pd(v[0].v, v[1].v));
    _mm_storeu_pd(p + 2, _mm_unpacklo_pd(v[2].v, zero));
    _mm_storeu_pd(p + 4, _mm_unpackhi_pd(v[0].v, v[1].v));
    _mm_storeu_pd(p + 6, _mm_unpackhi_pd(v[2].v, zero));
  }

  // The compress of two lanes: only "lane 1 alone" moves (to lane 0).
  struct Packer {
    int count;
    bool second_alone;
    explicit Packer(Mask keep) {
      const int bits = _mm_movemask_pd(keep.m);
      count = (bits & 1) + (bits >> 1);
      second_alone = bits == 2;
    }
    void Store(Sse2Lane value, double* p) const {
      _mm_storeu_pd(p, second_alone ? _mm_unpackhi_pd(value.v, value.v) : value.v);
    }
    void StoreIndices(const int* source, int* p) const {
      p[0] = source[second_alone ? 1 : 0];
      p[1] = source[1];
    }
  };
};

using Mask = Sse2Lane::Mask;

Mask operator&(Mask a, Mask b) { return {_mm_and_pd(a.m, b.m)}; }
Mask operator|(Mask a, Mask b) { return {_mm_or_pd(a.m, b.m)}; }
Mask operator~(Mask a) { return {_mm_xor_pd(a.m, _mm_castsi128_pd(_mm_set1_epi64x(-1)))}; }
bool Any(Mask a) { return _mm_movemask_pd(a.m) != 0; }
Sse2Lane operator+(Sse2Lane a, Sse2Lane b) { return _mm_add_pd(a.v, b.v); }
Sse2Lane operator-(Sse2Lane a, Sse2Lane b) { return _mm_sub_pd(a.v, b.v); }
Sse2Lane operator*(Sse2Lane a, Sse2Lane b) { return _mm_mul_pd(a.v, b.v); }
Sse2Lane operator/(Sse2Lane a, Sse2Lane b) { return _mm_div_pd(a.v, b.v); }
Mask operator==(Sse2Lane a, Sse2Lane b) { return {_mm_cmpeq_pd(a.v, b.v)}; }
Mask operator>=(Sse2Lane a, Sse2Lane b) { return {_mm_cmpge_pd(a.v, b.v)}; }
Mask operator<=(Sse2Lane a, Sse2Lane b) { return {_mm_cmple_pd(a.v, b.v)}; }
Mask operator<(Sse2Lane a, Sse2Lane b) { return {_mm_cmplt_pd(a.v, b.v)}; }
Sse2Lane Sqrt(Sse2Lane a) { return _mm_sqrt_pd(a.v); }
Sse2Lane Abs(Sse2Lane a) { return _mm_andnot_pd(_mm_set1_pd(-0.0), a.v); }
Sse2Lane Select(Mask m, Sse2Lane a, Sse2Lane b) { return _mm_or_pd(_mm_and_pd(m.m, a.v), _mm_andnot_pd(m.m, b.v)); }

// Below 2^31 in magnitude (see geometry/lanes.h): through 32-bit integers alone.
Sse2Lane TruncSmall(Sse2Lane a) { return _mm_cvtepi32_pd(_mm_cvttpd_epi32(a.v)); }

// trunc: through a 32-bit integer below 2^31 (exact there), the value
// itself elsewhere (already whole, infinite or not a number), and the sign
// of the value on the result (trunc(-0.5) is -0).
Sse2Lane Trunc(Sse2Lane a) {
  const __m128d sign = _mm_set1_pd(-0.0);
  const __m128d magnitude = _mm_andnot_pd(sign, a.v);
  const __m128d small = _mm_cmplt_pd(magnitude, _mm_set1_pd(2147483648.0));  // false for not a number
  const __m128d whole = TruncSmall(_mm_and_pd(a.v, small)).v;
  const __m128d truncated = _mm_or_pd(_mm_and_pd(small, whole), _mm_andnot_pd(small, a.v));
  return _mm_or_pd(_mm_andnot_pd(sign, truncated), _mm_and_pd(sign, a.v));
}

}  // namespace

const PairKernels Sse2PairKernels = PairKernelsOf<Sse2Lane>("sse2");

#else

const PairKernels Sse2PairKernels{"sse2", nullptr, nullptr};

#endif

// The pair algorithm eight pairs at a time with AVX-512 (512-bit)
// instructions, compiled for that instruction set only inside this file and
// chosen at run time. The lane type uses only additions, subtractions,
// multiplications, divisions and square roots, each correctly rounded, no
// fused multiply-add, and truncation by rounding toward zero, so lane by
// lane it rounds exactly as ScalarLane; a table row is read only for rows
// 0 ... 500, and only its three coefficients.
#include "interaction/pair_kernels.h"

#if defined(__x86_64__)

// GCC 12 takes the deliberately undefined upper register of its own AVX-512
// intrinsics (_mm512_undefined_pd) for a variable used uninitialized, maybe
// or, where the sanitizers' build inlines it, surely.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#pragma GCC diagnostic ignored "-Wuninitialized"
#include <immintrin.h>
#pragma GCC diagnostic pop

#include <cstring>

// Everything below is built for AVX-512 and runs only where the processor
// has it; nothing here is shared with the code of other files (the lane type
// lives in an unnamed namespace, so every instantiation is this file's own).
// Loops the compiler vectorizes by itself keep 256-bit vectors: the rows of
// four of the sums, put into 512-bit registers, measured slower.
#pragma GCC push_options
#pragma GCC target("avx512f,avx512vl,prefer-vector-width=256")

#include "interaction/pair_algorithm.h"

namespace {

// Rows a, b of four doubles as the low and high half of one register.
__m512d RowPair(__m256d a, __m256d b) { return _mm512_insertf64x4(_mm512_castpd256_pd512(a), b, 1); }

struct Avx512Lane {
  static constexpr int Width = 8;

  struct Mask {
    __mmask8 m;
  };

  __m512d v;

  Avx512Lane() = default;
  Avx512Lane(__m512d value) : v(value) {}                 // NOLINT: a lane is its register
  Avx512Lane(double value) : v(_mm512_set1_pd(value)) {}  // NOLINT: the same value in every lane

  static Avx512Lane Load(const double* p) { return _mm512_loadu_pd(p); }
  void Store(double* p) const { _mm512_storeu_pd(p, v); }

  // The truncation of a row of four, half a lane vector (see TruncRowOf).
  static void TruncRow(Row4& row) {
    __m256d v;
    std::memcpy(&v, &row, sizeof v);
    v = _mm256_round_pd(v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC);
    std::memcpy(&row, &v, sizeof v);
  }

  static Mask FirstLanes(int n) {
    const int first = n < 0 ? 0 : n > 8 ? 8 : n;
    return {static_cast<__mmask8>((1u << first) - 1u)};
  }

  // Eight rows (a, b, c, .) given as the pairs of rows 0 | 2, 1 | 3, 4 | 6
  // and 5 | 7, transposed into the lanes of a, b and c.
  static void Transpose(__m512d r02, __m512d r13, __m512d r46, __m512d r57, Avx512Lane (&out)[3]) {
    const __m512d low0123 = _mm512_unpacklo_pd(r02, r13);   // a0 a1 c0 c1 a2 a3 c2 c3
    const __m512d high0123 = _mm512_unpackhi_pd(r02, r13);  // b0 b1 . . b2 b3 . .
    const __m512d low4567 = _mm512_unpacklo_pd(r46, r57);
    const __m512d high4567 = _mm512_unpackhi_pd(r46, r57);
    out[0] = _mm512_shuffle_f64x2(low0123, low4567, 0x88);  // 128-bit pieces 0, 2 of each
    out[1] = _mm512_shuffle_f64x2(high0123, high4567, 0x88);
    out[2] = _mm512_shuffle_f64x2(low0123, low4567, 0xDD);  // pieces 1, 3 of each
  }

  // Eight row numbers as 32-bit integers.
  struct Rows {
    int m[8];
    void Store(int* p) const { std::memcpy(p, m, sizeof m); }
  };
  // Row numbers are 0 ... 500 (0 where there is no row): a 32-bit conversion is exact.
  Rows RowNumbers() const {
    Rows rows;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(rows.m), _mm512_cvttpd_epi32(v));
    return rows;
  }
  static Rows LoadRows(const int* p) {
    Rows rows;
    std::memcpy(rows.m, p, sizeof rows.m);
    return rows;
  }

  // The three coefficients of each row by a masked load (nothing past them
  // is read, not even after row 500), transposed.
  static void LoadTableRows(const InteractionTable& table, const Rows& rows, Avx512Lane (&out)[3]) {
    const auto row = [&table](int m) { return _mm256_maskz_loadu_pd(0x7, table[m].data()); };
    Transpose(RowPair(row(rows.m[0]), row(rows.m[2])), RowPair(row(rows.m[1]), row(rows.m[3])),
              RowPair(row(rows.m[4]), row(rows.m[6])), RowPair(row(rows.m[5]), row(rows.m[7])), out);
  }

  // Eight rows (v0, v1, v2, 0) from the columns v. v0 and v1
  // interleaved, four lanes at a time, then two rows at a time with v2 put
  // between them; the mask zeroes the fourth entries.
  static void StoreRows(const Avx512Lane (&v)[3], double* p) {
    const __m512d xy0123 = _mm512_permutex2var_pd(v[0].v, _mm512_setr_epi64(0, 8, 1, 9, 2, 10, 3, 11), v[1].v);
    const __m512d xy4567 = _mm512_permutex2var_pd(v[0].v, _mm512_setr_epi64(4, 12, 5, 13, 6, 14, 7, 15), v[1].v);
    const auto rows = [&v](__m512d xy, __m512i order) { return _mm512_maskz_permutex2var_pd(0x77, xy, order, v[2].v); };
    _mm512_storeu_pd(p, rows(xy0123, _mm512_setr_epi64(0, 1, 8, 0, 2, 3, 9, 0)));
    _mm512_storeu_pd(p + 8, rows(xy0123, _mm512_setr_epi64(4, 5, 10, 0, 6, 7, 11, 0)));
    _mm512_storeu_pd(p + 16, rows(xy4567, _mm512_setr_epi64(0, 1, 12, 0, 2, 3, 13, 0)));
    _mm512_storeu_pd(p + 24, rows(xy4567, _mm512_setr_epi64(4, 5, 14, 0, 6, 7, 15, 0)));
  }

  // The compress into a register, then an ordinary store: the compress
  // straight to memory is many times slower on some processors.
  struct Packer {
    int count;
    __mmask8 bits;
    explicit Packer(Mask keep) : count(__builtin_popcount(keep.m)), bits(keep.m) {}
    void Store(Avx512Lane value, double* p) const { _mm512_storeu_pd(p, _mm512_maskz_compress_pd(bits, value.v)); }
    void StoreIndices(const int* source, int* p) const {
      const __m256i indices = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(source));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), _mm256_maskz_compress_epi32(bits, indices));
    }
  };
};

// The arithmetic, free functions found by argument lookup (GCC builds a
// friend defined in the class without the target of the pragma).
using Mask = Avx512Lane::Mask;
Mask operator&(Mask a, Mask b) { return {static_cast<__mmask8>(a.m & b.m)}; }
Mask operator|(Mask a, Mask b) { return {static_cast<__mmask8>(a.m | b.m)}; }
Mask operator~(Mask a) { return {static_cast<__mmask8>(~a.m)}; }
bool Any(Mask a) { return a.m != 0; }
Avx512Lane operator+(Avx512Lane a, Avx512Lane b) { return _mm512_add_pd(a.v, b.v); }
Avx512Lane operator-(Avx512Lane a, Avx512Lane b) { return _mm512_sub_pd(a.v, b.v); }
Avx512Lane operator*(Avx512Lane a, Avx512Lane b) { return _mm512_mul_pd(a.v, b.v); }
Avx512Lane operator/(Avx512Lane a, Avx512Lane b) { return _mm512_div_pd(a.v, b.v); }
Mask operator==(Avx512Lane a, Avx512Lane b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_EQ_OQ)}; }
Mask operator>=(Avx512Lane a, Avx512Lane b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_GE_OQ)}; }
Mask operator<=(Avx512Lane a, Avx512Lane b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LE_OQ)}; }
Mask operator<(Avx512Lane a, Avx512Lane b) { return {_mm512_cmp_pd_mask(a.v, b.v, _CMP_LT_OQ)}; }
Avx512Lane Sqrt(Avx512Lane a) { return _mm512_sqrt_pd(a.v); }
Avx512Lane Trunc(Avx512Lane a) { return _mm512_roundscale_pd(a.v, _MM_FROUND_TO_ZERO | _MM_FROUND_NO_EXC); }
Avx512Lane TruncSmall(Avx512Lane a) { return Trunc(a); }
Avx512Lane Abs(Avx512Lane a) { return _mm512_abs_pd(a.v); }
Avx512Lane Select(Mask m, Avx512Lane a, Avx512Lane b) { return _mm512_mask_blend_pd(m.m, b.v, a.v); }

}  // namespace

const PairKernels Avx512PairKernels = PairKernelsOf<Avx512Lane>("avx512");

#pragma GCC pop_options

#else

const PairKernels Avx512PairKernels{"avx512", nullptr, nullptr};

#endif

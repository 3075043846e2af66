// The working storage of the pair evaluations, kept in the state record
// between evaluations: the per-pair scratch arrays that
// interaction/pair_kernels.h fills.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

// Storage that starts on a cache line, so that the kernels' full-width
// loads and stores at multiples of the widest vector never straddle two.
template <typename T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t Alignment{64};
  CacheLineAllocator() = default;
  template <typename U>
  explicit CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), Alignment)); }
  void deallocate(T* p, std::size_t) { ::operator delete(p, Alignment); }
  friend bool operator==(const CacheLineAllocator&, const CacheLineAllocator&) = default;
};
template <typename T>
using CacheLineVector = std::vector<T, CacheLineAllocator<T>>;

// The pairs that may have a non-zero term (the others are exact zeros), in
// pair order, with their geometry and terms: per atom i the range
// first[i] ... first[i + 1] (of every atom for the g(r) sample, of a block
// of atoms in the force evaluation's scratch). Every array has room for the
// widest vector past the last pair.
struct KeptPairs {
  std::vector<int> first;
  CacheLineVector<int> j;
  CacheLineVector<double> q;      // x . x
  CacheLineVector<int> row;       // table row
  CacheLineVector<double> delta;  // offset from the row's centre
  CacheLineVector<double> g;      // tabulated force factor
  CacheLineVector<double> u;      // tabulated potential
  // For the pair virial: the Cartesian separation x = h d of every pair of
  // a block, kept or not, as rows (x_0, x_1, x_2, 0).
  CacheLineVector<double> x;
};

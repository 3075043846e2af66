// The working storage of the pair evaluations, kept in the state record
// between evaluations: the per-pair scratch arrays that
// interaction/pair_kernels.h fills.
#pragma once

#include <vector>

// The pairs that may have a non-zero term (the others are exact zeros), in
// pair order, with their geometry and terms: per atom i the range
// first[i] ... first[i + 1] (of every atom for the g(r) sample, of a block
// of atoms in the force evaluation's scratch). Every array has room for the
// widest vector past the last pair.
struct KeptPairs {
  std::vector<int> first;
  std::vector<int> j;
  std::vector<double> q;      // x . x
  std::vector<int> row;       // table row
  std::vector<double> delta;  // offset from the row's centre
  std::vector<double> g;      // tabulated force factor
  std::vector<double> u;      // tabulated potential
  // For the pair virial: the Cartesian separation x = h d of every pair of
  // a block, kept or not, as rows (x_0, x_1, x_2, 0).
  std::vector<double> x;
};

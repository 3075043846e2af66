// The working storage of the pair evaluations, kept in the state record
// between evaluations: the per-pair scratch arrays that
// interaction/pair_kernels.h fills.
#pragma once

#include <array>
#include <vector>

// The pairs that may have a non-zero term (the others are exact zeros), in
// pair order, with their geometry and terms: per atom i the range
// first[i] ... first[i + 1] (of every atom for the g(r) sample, of a block
// of atoms in the force evaluation's scratch). Every array has room for the
// widest vector past the last pair.
struct KeptPairs {
  std::vector<int> first;
  std::vector<int> j;
  std::array<std::vector<double>, 3> x;  // Cartesian separation h d, for the pair virial
  std::vector<double> q;                 // x . x
  std::vector<int> row;                  // table row
  std::vector<double> delta;             // offset from the row's centre
  std::vector<double> g;                 // tabulated force factor
  // The factors of the pair virial (g x_a) x_b: g x_a as three columns, x_b
  // as rows (x_0, x_1, x_2, 0), one vector per pair.
  std::array<std::vector<double>, 3> gx;
  std::vector<double> xr;
  std::vector<double> u;  // tabulated potential
};

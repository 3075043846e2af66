// The working storage of the force evaluation, kept in the state record
// between evaluations: the pair list and the per-pair scratch arrays
// (interaction/pair_list.h and interaction/pair_kernels.h use them).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The partners j > i of every atom that may come within the cut-off before
// the list must be rebuilt, in increasing order: partners[start[i] ...
// start[i + 1]). Built at scaled positions `positions`; `complete` lists
// every pair (a box too large for the bound that lets pairs be left out).
struct PairList {
  int num_atoms = 0;  // 0: no list yet
  bool complete = false;
  double reach = 0.0;  // scaled distance below which pairs were listed
  double r_max = 0.0;  // the cut-off it was built for
  std::vector<std::array<double, 3>> positions;
  std::vector<int> start;
  std::vector<int> partners;  // padded with zeros for the widest vector
  std::int64_t num_builds = 0;
};

// The listed pairs that may have a non-zero term (the others are exact
// zeros), in pair order, with their geometry and terms: per atom i the range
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

struct PairWorkspace {
  PairList list;
  KeptPairs kept;
};

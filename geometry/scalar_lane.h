// One pair at a time: the lane type of the scalar pair rules and of the
// portable pair kernels (see geometry/lanes.h and interaction/pair_algorithm.h).
#pragma once

#include <cmath>
#include <cstdint>

#include "geometry/lanes.h"
#include "geometry/periodic.h"
#include "state/simulation_state.h"

struct ScalarLane {
  static constexpr int Width = 1;

  struct Mask {
    bool on;
    friend Mask operator&(Mask a, Mask b) { return {a.on && b.on}; }
    friend Mask operator|(Mask a, Mask b) { return {a.on || b.on}; }
    friend Mask operator~(Mask a) { return {!a.on}; }
  };

  double v;

  ScalarLane() = default;
  ScalarLane(double value) : v(value) {}  // NOLINT: a lane is a double

  static ScalarLane Load(const double* p) { return {*p}; }
  void Store(double* p) const { *p = v; }
  static Mask FirstLanes(int n) { return {n > 0}; }
  friend bool Any(Mask m) { return m.on; }

  struct Rows {
    int m;
    void Store(int* p) const { *p = m; }
  };
  Rows RowNumbers() const { return {static_cast<int>(v)}; }
  static Rows LoadRows(const int* p) { return {*p}; }
  static void LoadTableRows(const InteractionTable& table, Rows rows, ScalarLane (&out)[3]) {
    for (int c = 0; c < 3; ++c) out[c] = table[rows.m][c];
  }

  static void StoreRows(const ScalarLane (&v)[3], double* p) {
    p[0] = v[0].v, p[1] = v[1].v, p[2] = v[2].v, p[3] = 0.0;
  }

  // The compress of one lane: it is always stored, and counted only where kept.
  struct Packer {
    int count;
    explicit Packer(Mask keep) : count(keep.on ? 1 : 0) {}
    void Store(ScalarLane value, double* p) const { *p = value.v; }
    void StoreIndices(const int* source, int* p) const { *p = *source; }
  };

  friend ScalarLane operator+(ScalarLane a, ScalarLane b) { return {a.v + b.v}; }
  friend ScalarLane operator-(ScalarLane a, ScalarLane b) { return {a.v - b.v}; }
  friend ScalarLane operator*(ScalarLane a, ScalarLane b) { return {a.v * b.v}; }
  friend ScalarLane operator/(ScalarLane a, ScalarLane b) { return {a.v / b.v}; }
  friend Mask operator==(ScalarLane a, ScalarLane b) { return {a.v == b.v}; }
  friend Mask operator>=(ScalarLane a, ScalarLane b) { return {a.v >= b.v}; }
  friend Mask operator<=(ScalarLane a, ScalarLane b) { return {a.v <= b.v}; }
  friend Mask operator<(ScalarLane a, ScalarLane b) { return {a.v < b.v}; }
  friend ScalarLane Sqrt(ScalarLane a) { return {std::sqrt(a.v)}; }
  friend ScalarLane Trunc(ScalarLane a) { return {TruncateToWhole(a.v)}; }
  // Only for |a| < 2^31 (see geometry/lanes.h): the conversion is exact there.
  friend ScalarLane TruncSmall(ScalarLane a) { return {static_cast<double>(static_cast<std::int32_t>(a.v))}; }
  friend ScalarLane Abs(ScalarLane a) { return {std::fabs(a.v)}; }
  friend ScalarLane Select(Mask m, ScalarLane a, ScalarLane b) { return m.on ? a : b; }
};

// The periodic wrap of one scaled coordinate, for the thermal start and the
// tests (see WrapOf).
inline double WrapCoordinate(double t) { return WrapOf(ScalarLane(t)).v; }

// The minimum image of one separation component (see MinimumImageOf).
inline double MinimumImage(double d) { return MinimumImageOf(ScalarLane(d)).v; }

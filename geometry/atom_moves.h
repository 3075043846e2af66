// The moves of every atom in a velocity-Verlet step, written once over a
// lane type (see geometry/lanes.h) and instantiated by each pair-kernel
// path: the drift of the scaled positions with the periodic wrap, and the
// kick of the velocities. Each coordinate is one lane, the arrays are read
// as flat runs of doubles, and every lane rounds as the scalar formulas.
//
// Templates only: a vector kernel includes this after its target pragma.
#pragma once

#include "geometry/lanes.h"
#include "geometry/scalar_lane.h"

// s := wrap((s + dt v) + a dt2 0.5) (see WrapOf) for the first
// `count` doubles; whether every result lies in [0, 1].
template <VectorLane L>
bool DriftAndWrap(int count, double* s, const double* v, const double* a, double dt, double dt2) {
  const auto move = [&](auto lane, int k) {
    using M = decltype(lane);
    const M t = (M::Load(s + k) + M(dt) * M::Load(v + k)) + M::Load(a + k) * M(dt2) * M(0.5);
    const M wrapped = WrapOf(t);
    wrapped.Store(s + k);
    return (wrapped >= M(0.0)) & (wrapped <= M(1.0));
  };
  typename L::Mask inside = L::FirstLanes(L::Width);
  int k = 0;
  for (; k + L::Width <= count; k += L::Width) inside = inside & move(L{}, k);
  bool tail_inside = true;
  for (; k < count; ++k) tail_inside = tail_inside && Any(move(ScalarLane{}, k));
  return tail_inside && !Any(~inside);
}

// v := v + (a + a_old) dt 0.5 for the first `count` doubles.
template <VectorLane L>
void Kick(int count, double* v, const double* a, const double* a_old, double dt) {
  const auto kick = [&](auto lane, int k) {
    using M = decltype(lane);
    (M::Load(v + k) + (M::Load(a + k) + M::Load(a_old + k)) * M(dt) * M(0.5)).Store(v + k);
  };
  int k = 0;
  for (; k + L::Width <= count; k += L::Width) kick(L{}, k);
  for (; k < count; ++k) kick(ScalarLane{}, k);
}

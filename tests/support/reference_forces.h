// The yardstick of the force evaluation: ComputeForces and
// ComputePotentialEnergy written out literally, pair by pair, straight into
// the global state, and the two time steps built on them. The production
// routines must give the same bits in every field; the benchmarks measure
// them against these. Not part of the program.
#pragma once

#include "dynamics/box.h"
#include "interaction/forces.h"
#include "geometry/box.h"
#include "geometry/pair_geometry.h"
#include "geometry/scalar_lane.h"
#include "geometry/table_row.h"
#include "state/simulation_state.h"

// Evaluates the interactions of the global state by brute force over the pairs i < j and advances
// that state by one time step. ReferenceComputeForces keeps the previous accelerations, rebuilds
// those of atoms and box along with the pressure tensor, and needs the box inverse and metric
// coupling to match the box beforehand. The time step moves the positions, then the box if asked,
// renews the forces and last updates the velocities from old and new accelerations. The
// accelerations in the state must therefore be current before the first step.
inline void ReferenceComputeForces() {
  State.PressureTensor = {};
  const double volume = BoxVolume(State.BoxMatrix);
  const int n = State.NumAtoms;
  // The velocity update averages old and new accelerations, so the old ones are copied before the
  // sums below start again from zero.
  for (int i = 0; i < n; ++i) State.AccelerationOld[i] = State.Acceleration[i];
  State.BoxAccelerationOld = State.BoxAcceleration;
  State.BoxAcceleration = {};
  for (int i = 0; i < n; ++i) State.Acceleration[i] = {};
  const Matrix3& h = State.BoxMatrix;
  Matrix3& pt = State.PressureTensor;
  for (int i = 0; i < n; ++i) {
    for (int j = i + 1; j < n; ++j) {
      const PairGeometry p = ComputePairGeometry(State.Position[i], State.Position[j], h);
      const TableBin bin = LocateTableBin(p.r, State.r_min, State.r_max, State.Delta_r);
      if (!bin.valid) StopOnPairOutsideTable(p.r);
      const Vec3& row = State.ForceTable[bin.m];
      // A quadratic in the offset within the bin: a row (2, 3, 4) at offset 0.5 gives (1.5 + 2) +
      // 0.25 * 4 = 4.5. Regrouping the terms can change the last bits.
      const double g = (row[1] * bin.delta + row[0]) + (bin.delta * bin.delta) * row[2];
      const Vec3 f{g * p.x[0], g * p.x[1], g * p.x[2]};
      for (int a = 0; a < 3; ++a)
        for (int b = 0; b < 3; ++b) pt[a][b] += f[a] * p.x[b];
      for (int c = 0; c < 3; ++c) {
        State.Acceleration[i][c] += g * p.d[c];
        State.Acceleration[j][c] -= g * p.d[c];
      }
    }
    // The pair sum of atom i is complete here: partners below i were added in earlier passes,
    // those above it in the loop just ended.
    const Vec3& v = State.Velocity[i];
    const Matrix3& mc = State.MetricCoupling;
    Vec3 w{};
    Vec3 c{};
    for (int a = 0; a < 3; ++a) {
      w[a] = mc[a][0] * v[0] + mc[a][1] * v[1] + mc[a][2] * v[2];
      c[a] = h[a][0] * v[0] + h[a][1] * v[1] + h[a][2] * v[2];
    }
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b) pt[a][b] += c[a] * c[b];
    for (int a = 0; a < 3; ++a) State.Acceleration[i][a] -= w[a];
  }
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) pt[a][b] = pt[a][b] * (1.0 / volume);
  Matrix3 t{};
  for (int a = 0; a < 3; ++a)
    for (int b = 0; b < 3; ++b) t[a][b] = (pt[a][b] - State.TargetPressure * (a == b ? 1.0 : 0.0)) * volume;
  for (int a = 0; a < 3; ++a)
    for (int k = 0; k < 3; ++k) {
      // Row a of t times row k of the inverse, that is, multiplication by the transposed inverse;
      // the index order matters once the box is sheared.
      const double r = t[a][0] * State.BoxMatrixInverse[k][0] + t[a][1] * State.BoxMatrixInverse[k][1] +
                       t[a][2] * State.BoxMatrixInverse[k][2];
      State.BoxAcceleration[a][k] = r * (1.0 / State.BoxMass);
    }
}

inline void ReferenceComputePotentialEnergy(double& u, double& pv) {
  u = 0.0;
  const int n = State.NumAtoms;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      const PairGeometry p = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix);
      const TableBin bin = LocateTableBin(p.r, State.r_min, State.r_max, State.Delta_r);
      if (!bin.valid) StopOnPairOutsideTable(p.r);
      const Vec3& row = State.PotentialTable[bin.m];
      u += (row[1] * bin.delta + row[0]) + (bin.delta * bin.delta) * row[2];
    }
  const double volume = BoxVolume(State.BoxMatrix);
  // Each pair was counted once, so nothing is halved; the tail correction joins after the division
  // and is thus a per-atom amount.
  u = u * (1.0 / n) + State.TailCorrection;
  pv = volume * State.TargetPressure * (1.0 / n);
}

// One constant-volume time step (constant_pressure: with the box moving).
inline void ReferenceTimeStep(bool constant_pressure) {
  const double dt = State.TimeStep;
  const double dt2 = dt * dt;
  const int n = State.NumAtoms;
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c) {
      const double t = (State.Position[i][c] + dt * State.Velocity[i][c]) + State.Acceleration[i][c] * dt2 * 0.5;
      State.Position[i][c] = WrapCoordinate(t);
    }
  if (constant_pressure) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        State.BoxMatrix[a][b] =
            (State.BoxMatrix[a][b] + dt * State.BoxVelocity[a][b]) + State.BoxAcceleration[a][b] * dt2 * 0.5;
    // The force evaluation reads the inverse and the coupling, so both must follow the moved box
    // first.
    InvertBox();
    ComputeMetricCoupling();
  }
  ReferenceComputeForces();
  for (int i = 0; i < n; ++i)
    for (int c = 0; c < 3; ++c)
      State.Velocity[i][c] =
          State.Velocity[i][c] + (State.Acceleration[i][c] + State.AccelerationOld[i][c]) * dt * 0.5;
  if (constant_pressure) {
    for (int a = 0; a < 3; ++a)
      for (int b = 0; b < 3; ++b)
        State.BoxVelocity[a][b] =
            State.BoxVelocity[a][b] + (State.BoxAcceleration[a][b] + State.BoxAccelerationOld[a][b]) * dt * 0.5;
  }
}

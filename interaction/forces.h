// Forces, potential energy and the internal pressure tensor of the current
// configuration: minimum-image pairs in scaled coordinates, measured in the
// box h = BoxMatrix, with the tabulated Lennard-Jones force and potential.
// Reduced units: lengths in supercell edges, energies in epsilon, mass 1.
// Before a call: the tables are built, BoxMatrixInverse and MetricCoupling
// belong to the current BoxMatrix (see geometry/box.h).
#pragma once

// What a force evaluation forms besides the accelerations.
enum class ForceOutputs {
  Accelerations,  // PressureTensor, BoxAcceleration and BoxAccelerationOld are left as they are
  WithPressure,
  ForMeasurement,  // WithPressure, PotentialEnergyOfForces as ComputePotentialEnergy gives it, and
                  // ShiftedPotentialOfForces (shifted to 0 at the cut-off, no tail)
};

// Counts the evaluation in NumForceEvaluations; AccelerationOld :=
// Acceleration, then the scaled accelerations h^-1 F_i - MetricCoupling
// sdot_i of the current positions. WithPressure also BoxAccelerationOld :=
// BoxAcceleration, the pressure tensor (kinetic part plus virial, over the
// volume) and the box acceleration (V / W)(PressureTensor - P I) h^-T.
// A pair without a table row (or a distance that is not finite) stops the
// program with the out-of-table diagnostic before any row is read.
void ComputeForces(ForceOutputs outputs = ForceOutputs::WithPressure);

// Potential energy per atom, tail correction included, and P V / N. A pair
// without a table row stops the program with the out-of-table diagnostic.
void ComputePotentialEnergy(double& potential_energy, double& pressure_volume);

// The out-of-table diagnostic for a pair at distance r: the nine-line
// report for a negative row (or a distance that is not a finite number),
// the one-line report for a row above 500; then exit status 1.
[[noreturn]] void StopOnPairOutsideTable(double r);

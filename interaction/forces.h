// Forces, potential energy and the internal pressure tensor of the current
// configuration: minimum-image pairs in scaled coordinates, measured in the
// box h = BoxMatrix, with the tabulated Lennard-Jones force and potential.
// Reduced units: lengths in supercell edges, energies in epsilon, mass 1.
// Before a call: the tables are built, BoxMatrixInverse and MetricCoupling
// belong to the current BoxMatrix (see geometry/box.h).
#pragma once

// Counts the evaluation in NumForceEvaluations;
// AccelerationOld := Acceleration and BoxAccelerationOld := BoxAcceleration;
// then the scaled accelerations h^-1 F_i - MetricCoupling sdot_i, the
// pressure tensor (kinetic part plus virial, over the volume) and the box
// acceleration (V / W)(PressureTensor - P I) h^-T of the current positions.
// A pair without a table row (or a distance that is not finite) stops the
// program with the out-of-table diagnostic before any row is read.
void ComputeForces();

// Potential energy per atom, tail correction included, and P V / N. A pair
// without a table row stops the program with the out-of-table diagnostic.
void ComputePotentialEnergy(double& potential_energy, double& pressure_volume);

// The out-of-table diagnostic for a pair at distance r: the nine-line
// report for a negative row (or a distance that is not a finite number),
// the one-line report for a row above 500; then exit status 1.
[[noreturn]] void StopOnPairOutsideTable(double r);

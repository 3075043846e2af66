// The parts that the constant-volume and the constant-pressure runs share:
// the velocity-Verlet half-steps of the atoms and the run itself (set-up,
// time steps, measurements, mean kinetic energy). Reduced units, scaled
// coordinates; every atom has mass 1.
#pragma once

#include <cstdint>
#include <string>

// Positions: s := wrap((s + dt sdot) + a dt2 0.5) for atoms 1 ... N, with
// dt2 = dt dt formed once by the caller's step. A wrapped coordinate
// outside [0, 1] means the atom moved half a box edge or more: the program
// stops (exit status 1) naming the atom and the step.
void AdvancePositions(double dt, double dt2);

// Velocities: sdot := sdot + (a + aOld) dt 0.5 for atoms 1 ... N.
void AdvanceVelocities(double dt);

// One time step of a run, with dt = TimeStep; measured: a measurement
// follows the step (it reads the pressure tensor of the step's forces).
using TimeStepRoutine = void (*)(double dt, bool measured);

// Empties g_r and S_k, resets the box (unit cube at rest, BoxMass 20),
// evaluates the forces, then NumMeasurements times: MeasureInterval calls
// of time_step and one measurement (kinetic and potential energy, the
// samples asked for unless skip_sampling, a line of the measurement log
// and the progress line), with a warning after the first where the run's
// files will not fit on the disk (DiskShortfallWarning). Sets
// MeanKineticEnergy, in the state and in mean_kinetic_energy, to N times the
// mean kinetic energy per atom; with no measurement (NumMeasurements <= 0)
// it is 0.
void RunDynamics(TimeStepRoutine time_step, double& mean_kinetic_energy, bool skip_sampling, bool calc_gr,
                 bool calc_sk, bool print_positions);

// The warning for a run of `measurements` whose files grew by
// `first_measurement_bytes` at its first measurement, with `free_bytes`
// left on the disk after it: empty when the rest fits.
std::string DiskShortfallWarning(std::uintmax_t first_measurement_bytes, int measurements, std::uintmax_t free_bytes);

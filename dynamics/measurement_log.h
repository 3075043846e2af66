// The measurement log MD.thermo of a whole session: made once when the
// system and the run parameters are known, then every MD and QUENCH run
// appends a "#" line that describes it and one line per measurement. Each
// line holds the simulated time, the energies per atom, temperatures,
// pressures, the box volume and edges, in reduced and in laboratory units.
// Columns are fixed-width and named in the first line, so that
// numpy.genfromtxt(names=True) and gnuplot read the file as it stands; the
// other header lines are "#" comments of key=value words.
#pragma once

#include "io/file_names.h"

// Creates MD.thermo afresh with its header: the column names, each carrying
// its unit, the program version, the system (lattice, N, density, sigma,
// epsilon, mass, time step, temperature, seed), its units in SI as
// key=value words and in words. Needs the system dialog and the run
// parameters done.
void StartMeasurementLog();

// What the run dialog asked for a run.
struct RunDescription {
  bool Quench = false;
  bool ConstantPressure = false;
  bool SampleGr = false;
  bool SampleSk = false;
  bool WritePositions = false;
};

// Counts the run (RunNumber 1, 2, ... in the session), records its kind in
// the state and appends its "#" line: kind, ensemble, MeasureInterval,
// NumMeasurements, the target pressure in Pa ("-" for constant volume) and
// the three sampling answers.
void StartRunLog(const RunDescription& run);

// Appends the line of measurement m (1 ... NumMeasurements) from the kinetic
// energy per atom e_k and the potential energy per atom u (tail included),
// both in epsilon, with the PressureTensor and ShiftedPotentialOfForces of
// the latest force evaluation (one for a measurement), the current
// BoxMatrix, velocities and positions. The file is closed again
// before the call returns, so every line is complete on disk.
void LogMeasurement(int m, double e_k, double u);

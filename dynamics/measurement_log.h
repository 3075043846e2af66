// The measurement log MD.thermo: one line per measurement of an MD or
// QUENCH run with the simulated time, the kinetic, potential and total
// energy per atom, the temperature, the scalar pressure and the box volume,
// in reduced and in laboratory units. Columns are fixed-width and named in a
// "#" header line, so that numpy.genfromtxt(names=True) and gnuplot read the
// file as it stands.
#pragma once

inline constexpr char MeasurementLogFile[] = "MD.thermo";

// Creates MD.thermo afresh with its two header lines: the column names,
// each carrying its unit, then the units of this system in SI. Needs the
// unit system of the system dialog (TimeUnit, Epsilon, PressureUnit,
// SupercellEdge).
void StartMeasurementLog();

// Appends the line of measurement m (1 ... NumMeasurements) from the kinetic
// energy per atom e_k and the potential energy per atom u (tail included),
// both in epsilon, with the PressureTensor of the latest force evaluation
// and the current BoxMatrix. The file is closed again before the call
// returns, so every line is complete on disk.
void LogMeasurement(int m, double e_k, double u);

// Temperature in Kelvin of a kinetic energy per atom e_k (epsilon): two
// thirds of it, times Epsilon (equipartition over three degrees of freedom).
double KineticTemperature(double e_k);

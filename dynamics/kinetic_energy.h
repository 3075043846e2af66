// Kinetic energy, temperature and pressure of the current configuration, in
// reduced units (energies in epsilon, pressures in epsilon per cubic
// supercell edge; state/units.h converts). Two kinds sit side by side: the
// classic ones that the console, the first columns of MD.thermo and the
// run averages use (3N degrees of freedom, no pressure tail), and the ones a
// comparison with published Lennard-Jones data needs (3N - 3 degrees of
// freedom without the centre-of-mass motion, the long-range pressure tail).
#pragma once

// Kinetic energy per atom (mass 1) of the Cartesian velocities h * sdot of
// atoms 1 ... NumAtoms; NumAtoms must be at least 1.
double KineticEnergy();

// Temperature in Kelvin of a kinetic energy per atom e_k: two thirds of it,
// times Epsilon (equipartition over all 3N degrees of freedom).
double KineticTemperature(double e_k);

// Temperature in Kelvin of the motion relative to the centre of mass, over
// the 3N - 3 degrees of freedom that remain; 0 for one atom, which has
// neither.
double InternalTemperature();

// A third of the trace of the PressureTensor of the latest force evaluation:
// the kinetic part and the virial of the pairs inside the cut-off.
double ScalarPressure();

// The long-range correction to the pressure for the pairs beyond the cut-off
// r_max, as if the fluid were uniform there: (16/3) pi rho^2 sigma^3
// [(2/3) (sigma/r_c)^9 - (sigma/r_c)^3], with rho = NumAtoms / volume at the
// given box volume (reduced).
double TailPressure(double volume);

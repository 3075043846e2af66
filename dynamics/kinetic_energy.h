// Kinetic energy per atom (mass 1, reduced energy) of the Cartesian
// velocities h * sdot of atoms 1 ... NumAtoms; NumAtoms must be at least 1.
#pragma once

double KineticEnergy();

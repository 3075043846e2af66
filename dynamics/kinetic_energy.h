// Kinetic energy per atom of the Cartesian velocities h * sdot (mass 1).
#pragma once

double KineticEnergy();

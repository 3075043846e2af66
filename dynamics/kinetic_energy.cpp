// Placeholder until this module is built.
#include "dynamics/kinetic_energy.h"

double KineticEnergy() { return 0; }

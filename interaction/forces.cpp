// Placeholder until this module is built.
#include "interaction/forces.h"

void ComputeForces() {}
void ComputePotentialEnergy(double&, double&) {}
void ComputeBoxVolume(double&) {}

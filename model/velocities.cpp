// Placeholder until this module is built.
#include "model/velocities.h"

void DrawVelocities() {}
void WrapPositions() {}
void RescaleVelocities(const double&) {}

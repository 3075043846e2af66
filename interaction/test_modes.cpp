// Placeholder until this module is built.
#include "interaction/test_modes.h"

void TestPotential() {}
void TestForce() {}

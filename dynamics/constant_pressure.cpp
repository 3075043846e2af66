// Placeholder until this module is built.
#include "dynamics/constant_pressure.h"

void RunConstantPressure(double&, bool, bool, bool, bool) {}

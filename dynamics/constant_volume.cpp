// Placeholder until this module is built.
#include "dynamics/constant_volume.h"

void RunConstantVolume(double&, bool, bool, bool, bool) {}

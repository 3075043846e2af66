// Placeholder until this module is built.
#include "dynamics/box.h"

void ResetBox() {}
void InvertBox() {}
void ComputeMetricCoupling() {}

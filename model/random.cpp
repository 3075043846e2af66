// Placeholder until this module is built.
#include "model/random.h"

void SeedRandNum() {}
void GaussRandNum_1D(std::span<double>) {}
double UniformRandNum() { return 0; }
std::int32_t RandomState() { return 0; }
void SetRandomState(std::int32_t) {}

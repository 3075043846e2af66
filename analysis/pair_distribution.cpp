// Placeholder until this module is built.
#include "analysis/pair_distribution.h"

void SampleGr() {}

// Placeholder until this module is built.
#include "analysis/structure_factor.h"

void SampleSk() {}

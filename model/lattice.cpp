// Placeholder until this module is built.
#include "model/lattice.h"

void PlaceFCC() {}
void PlaceBCC() {}
void PlaceSC() {}

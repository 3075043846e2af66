// Placeholder until this module is built.
#include "interaction/potential_tables.h"

void BuildPotentialTable() {}
void BuildForceTable() {}
double InterpolateTable(const InteractionTable&, double) { return 0; }

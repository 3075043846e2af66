// Placeholder until this module is built.
#include "analysis/k_shells.h"

void SetupKShells() {}

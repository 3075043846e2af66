// Placeholder until this module is built.
#include "analysis/xmol.h"

void WriteXmolFrame() {}

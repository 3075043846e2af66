// XMOL (XYZ) trajectory frames with eight box-corner markers.
#pragma once

// Appends one frame of the current configuration to MD.xmol.
void WriteXmolFrame();

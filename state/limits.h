// The sizes that fix the state record's arrays.
#pragma once

inline constexpr int MaxAtoms = 200;
// Grid intervals of the interaction tables and of the g(r) histogram.
inline constexpr int NumGridIntervals = 500;

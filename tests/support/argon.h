// The worked argon crystal as a user types it: 3 FCC cells per edge (108
// atoms) at 2.12e22 atoms per cm^3, sigma 3.405 Angstrom, epsilon 119.8 K,
// mass 39.948 u; then a time step of 0.001 and 120 K for the runs.
#pragma once

#include <string>

inline const std::string ArgonSystem = "3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n";
inline const std::string ArgonStart = ArgonSystem + "0.001\n120\n";

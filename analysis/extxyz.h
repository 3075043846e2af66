// Extended XYZ trajectory frames, MD.extxyz: the atoms of every frame that
// MD.xmol gets, without the corner markers, with the cell and the time in
// the comment line, so that ASE, OVITO and other viewers know the box:
//
//   108
//   Lattice="ax ay az bx by bz cx cy cz" Properties=species:S:1:pos:R:3 Time=0.10896668 Step=10 Run=2 pbc="T T T"
//   Ar x y z
//
// Lattice holds the three edge vectors (the columns of BoxMatrix) and the
// positions are Cartesian, both in Angstrom; Time is in picoseconds since
// the run started, Step the time step within the run, Run the run number
// of MD.thermo.
#pragma once

#include <string_view>

// The noble gas whose standard atomic mass (in u) lies nearest `mass`, or
// "X" when none lies within 1 u.
std::string_view NobleGasOfMass(double mass);

// Appends the frame of measurement m of the current run to MD.extxyz.
void WriteExtxyzFrame(int m);

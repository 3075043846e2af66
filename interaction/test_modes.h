// Comparison of the tabulated potential and force with the exact formulas.
#pragma once

// ProgramV_r and ExactV_r, then the two integral lines.
void TestPotential();

// ProgramF_r and ExactF_r, then the two integral lines.
void TestForce();

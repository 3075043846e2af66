// The system definition dialog: prompts, derived units, refusals.
#include <gtest/gtest.h>

#include <string>

#include "app/system_dialog.h"
#include "state/simulation_state.h"
#include "support/argon.h"
#include "support/fixtures.h"

namespace {

const std::string Prompts =
    "How many unit cells are along each edge of Supercell?\n"
    "What is the initial lattice shape?\n"
    " FCC BCC SC\n"
    "What is the density in the system ( in terms of cm**(-3) ?\n"
    "What is sigma for the LJ potential?\n"
    "What is the value of epsilon in LJ potential (in Kelvin) ?\n"
    "What is the mass of the particle? (Atomic Units)\n";

class SystemDialog : public SimulationTest {
 protected:
  // Runs the dialog on `answers`; returns the console output.
  std::string Run(const std::string& answers) {
    // The answers must be in place before DefineSystem starts to read them.
    CaptureConsole(answers);
    DefineSystem();
    return ConsoleOutput();
  }
};

TEST_F(SystemDialog, WorkedArgonExample) {
  // Equality with the prompts alone also shows that valid answers draw no further message.
  EXPECT_EQ(Run(ArgonSystem), Prompts);
  EXPECT_EQ(State.NumAtoms, 108);
  EXPECT_EQ(State.PlacementMethod, "FCC ");
  EXPECT_NEAR(State.Density, 0.0212, 1e-9);
  // The edge follows from the density: (108 / 0.0212)^(1/3) = 17.20664 angstroms. Sigma is then
  // held as a fraction of it, 3.405 / 17.20664 = 0.1978888.
  EXPECT_NEAR(State.SupercellEdge, 17.20664, 1e-5);
  EXPECT_NEAR(State.Sigma, 0.1978888, 1e-7);
  // The SI units are tiny or large, so their ratio to the expected value is checked, which makes
  // the tolerance relative. The time unit is L sqrt(m / e) and the pressure unit e / L^3.
  EXPECT_NEAR(State.EnergyUnit / 1.654041e-21, 1.0, 1e-6);
  EXPECT_NEAR(State.LengthUnit / 1.720664e-9, 1.0, 1e-6);
  EXPECT_NEAR(State.MassUnit / 6.633485e-26, 1.0, 1e-6);
  EXPECT_NEAR(State.TimeUnit / 1.089667e-11, 1.0, 1e-6);
  EXPECT_NEAR(State.PressureUnit / 3.246821e5, 1.0, 1e-6);
}

TEST_F(SystemDialog, ShapesWithoutTrailingBlanksAreAccepted) {
  Run("2\nSC\n1e22\n3.405\n119.8\n39.948\n");
  EXPECT_EQ(State.NumAtoms, 8);
  EXPECT_DOUBLE_EQ(State.Position[0][0], 0.25);
  ResetSimulationState();
  // Only the leading number of "4 cells" counts: 2 * 4^3 = 128 atoms.
  Run("4 cells\nBCC\n1e22\n3.405\n119.8\n39.948\n");
  EXPECT_EQ(State.NumAtoms, 128);
}

TEST_F(SystemDialog, ClearsAtomArraysOverTheirWholeCapacity) {
  // A one-atom system uses only the first slot, so the last one shows whether the whole array is
  // cleared.
  State.Velocity[MaxAtoms - 1] = {1.0, 2.0, 3.0};
  State.Position[MaxAtoms - 1] = {1.0, 2.0, 3.0};
  Run("1\nSC\n1e22\n3.405\n119.8\n39.948\n");
  EXPECT_EQ(State.Velocity[MaxAtoms - 1], (Vec3{0.0, 0.0, 0.0}));
  EXPECT_EQ(State.Position[MaxAtoms - 1], (Vec3{0.0, 0.0, 0.0}));
}

}  // namespace

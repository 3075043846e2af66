// Extended XYZ frames: the element named from the mass, and a frame of a
// sheared box whose cell and positions agree with the corners and atoms of
// the XMOL frame of the same configuration.
#include "analysis/extxyz.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/xmol.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

struct MassCase {
  double mass;
  const char* symbol;
};

// The cases sit on both sides of the one-unit limit around argon: 40.9 and 38.95 differ from
// 39.948 by 0.952 and 0.998 and still give Ar, while 41.0 differs by 1.052 and gives X.
TEST(NobleGasOfMass, NamesTheGasWithinOneAtomicMassUnit) {
  const MassCase cases[] = {{4.0026, "He"}, {20.18, "Ne"}, {39.948, "Ar"}, {40.9, "Ar"}, {38.95, "Ar"},
                            {83.8, "Kr"},   {131.29, "Xe"}, {222.0, "Rn"}, {41.0, "X"},  {1.008, "X"},
                            {50.0, "X"},    {0.0, "X"}};
  for (const MassCase& c : cases) EXPECT_EQ(NobleGasOfMass(c.mass), c.symbol) << c.mass;
}

// Splits on white space. A word that is no number becomes 0.0 instead of being dropped, so callers
// cut off the atom label first.
std::vector<double> NumbersIn(const std::string& text) {
  std::istringstream words(text);
  std::vector<double> numbers;
  for (std::string word; words >> word;) numbers.push_back(std::strtod(word.c_str(), nullptr));
  return numbers;
}

class ExtxyzFrame : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // PlaceCrystal resets the whole record, so the settings below must come after it.
    PlaceCrystal(FaceCentredBasis, 1, DeformedBox);
    DisplaceAtoms(0.05);
    State.SupercellEdge = 12.5;
    State.ParticleMass = 39.948;
    State.TimeStep = 0.002;
    State.TimeUnit = 2e-12;
    State.MeasureInterval = 5;
    State.RunNumber = 3;
  }
};

// Both writers read the same state, so their frames must agree. An extended frame has two heading
// lines and then the atoms; an XMOL frame has eight box corners in between, which puts its first
// atom at index 10.
TEST_F(ExtxyzFrame, HoldsTheCellAndTheAtomsOfTheXmolFrame) {
  WriteExtxyzFrame(7);
  WriteXmolFrame();
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.extxyz"));
  const std::vector<std::string> xmol = SplitLines(ReadWholeFile("MD.xmol"));
  ASSERT_EQ(lines.size(), 2u + 4u);
  ASSERT_EQ(xmol.size(), 2u + 8u + 4u);
  EXPECT_EQ(lines[0], "4");

  std::smatch comment;
  ASSERT_TRUE(std::regex_match(lines[1], comment,
                               std::regex("Lattice=\"([^\"]*)\" Properties=species:S:1:pos:R:3 Time=([^ ]*) "
                                          "Step=35 Run=3 pbc=\"T T T\"")))
      << lines[1];
  // 7 measurements of 5 steps of 0.002 time units of 2 ps.
  EXPECT_NEAR(std::stod(comment[2]), 7 * 5 * 0.002 * 2.0, 1e-8);
  // The cell vectors are the XMOL corners next to the origin: (1,0,0), (0,1,0), (0,0,1).
  const std::vector<double> cell = NumbersIn(comment[1]);
  ASSERT_EQ(cell.size(), 9u);
  for (int edge = 0; edge < 3; ++edge) {
    // Index 2 is the origin corner, so the three edge ends are at 3, 4 and 5; substr(2) skips the
    // label and the blank.
    const std::vector<double> corner = NumbersIn(xmol[3 + edge].substr(2));
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(cell[3 * edge + a], corner[a], 1e-8) << "edge " << edge << " " << a;
  }
  // With a diagonal cell the loop above could not tell rows from columns, so this makes sure that
  // the shear reached the file.
  EXPECT_NE(cell[1], 0.0) << "a sheared cell";

  for (int i = 0; i < 4; ++i) {
    const std::string& atom = lines[2 + i];
    ASSERT_EQ(atom.substr(0, 3), "Ar ") << atom;
    const std::vector<double> position = NumbersIn(atom.substr(3));
    const std::vector<double> expected = NumbersIn(xmol[10 + i].substr(2));
    ASSERT_EQ(position.size(), 3u);
    for (int a = 0; a < 3; ++a) EXPECT_NEAR(position[a], expected[a], 1e-8) << "atom " << i << " " << a;
  }
}

TEST_F(ExtxyzFrame, AMassOfNoNobleGasIsX) {
  State.ParticleMass = 1.0;
  WriteExtxyzFrame(1);
  WriteExtxyzFrame(2);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.extxyz"));
  // The second call appends: two frames of 2 + 4 lines, with the second comment line at index 7
  // and its step 2 * 5 = 10.
  ASSERT_EQ(lines.size(), 12u) << "two whole frames";
  EXPECT_EQ(lines[2].substr(0, 2), "X ");
  EXPECT_NE(lines[7].find("Step=10 "), std::string::npos) << lines[7];
}

// Each coordinate is " %15.8f": right-aligned in 15 characters with 8
// decimals, wider where the number needs it, never cut or starred.
TEST_F(ExtxyzFrame, WritesEveryCoordinateAsPrintfFifteenPointEight) {
  // A unit box and an edge of 1 leave the scaled coordinates unchanged in the output. The reset
  // also clears the mass, so the label comes from a mass of 0.
  PlaceCrystal(FaceCentredBasis, 1);
  State.SupercellEdge = 1.0;
  State.Position[0] = {-0.5, 0.125, 1e20};
  // These values sit close to a rounding step in the eighth decimal, or round to zero from below,
  // where printf keeps the minus sign.
  State.Position[1] = {123456.78901234567, -9.999999995, 0.0};
  State.Position[2] = {-1e-9, 5e-9, -1234567.5};
  WriteExtxyzFrame(1);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.extxyz"));
  ASSERT_EQ(lines.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    std::string expected(NobleGasOfMass(State.ParticleMass));
    for (const double x : State.Position[i]) {
      // Room for the largest double, which takes 309 digits before the point.
      char field[400];
      std::snprintf(field, sizeof field, " %15.8f", x);
      expected += field;
    }
    EXPECT_EQ(lines[2 + i], expected);
  }
}

}  // namespace

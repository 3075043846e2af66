/*
 * Checks the text of the frames that WriteXmolFrame adds to MD.xmol: a count, a title, the eight
 * box corners as O and then the atoms as C. The fixture supplies one atom in a cubic box of edge
 * 10, and the tests change the box, the atoms or the edge before writing. The file is then read
 * back and compared line by line.
 */
#include "analysis/xmol.h"

#include <gtest/gtest.h>

#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

class XmolFrame : public ScratchTest {
 protected:
  void SetUp() override {
    // The override replaces the base set-up, so it is called explicitly, and first, so that it
    // cannot undo the values set below.
    ScratchTest::SetUp();
    State.NumAtoms = 1;
    State.SupercellEdge = 10.0;
    State.BoxMatrix = IdentityMatrix;
    State.Position[0] = {0.5, 0.5, 0.5};
  }
};

TEST_F(XmolFrame, ListsTheBoxCornersThenTheAtoms) {
  WriteXmolFrame();
  const std::string o = "  0.00000000";
  const std::string t = " 10.00000000";
  const std::vector<std::string> expected{
      "     9",
      "XMOL DATA",
      "O " + o + " " + o + " " + o,
      "O " + t + " " + o + " " + o,
      "O " + o + " " + t + " " + o,
      "O " + o + " " + o + " " + t,
      "O " + t + " " + t + " " + o,
      "O " + t + " " + o + " " + t,
      "O " + o + " " + t + " " + t,
      "O " + t + " " + t + " " + t,
      "C   5.00000000   5.00000000   5.00000000",
  };
  EXPECT_EQ(SplitLines(ReadWholeFile("MD.xmol")), expected);
  // SplitLines gives the same lines with or without a final newline, so the last byte is checked
  // separately.
  EXPECT_EQ(ReadWholeFile("MD.xmol").back(), '\n');
}

// Cartesian coordinates are the edge length times h s, worked by hand for
// DeformedBox: the far corner s = (1, 1, 1) sums each row of h, and the atom
// at s = (0.25, 0.5, 0.75) weighs the columns.
TEST_F(XmolFrame, CoordinatesFollowTheDeformedBox) {
  State.BoxMatrix = DeformedBox;
  State.Position[0] = {0.25, 0.5, 0.75};
  WriteXmolFrame();
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.xmol"));
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[9], "O  10.90000000  10.20000000  11.30000000");
  EXPECT_EQ(lines[10], "C   2.70000000   5.15000000   8.45000000");
}

TEST_F(XmolFrame, FramesFollowOneAnother) {
  PlaceCrystal(FaceCentredBasis, 3);
  State.SupercellEdge = 17.2;
  WriteXmolFrame();
  State.Position[107] = {0.9, 0.9, 0.9};
  WriteXmolFrame();
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.xmol"));
  ASSERT_EQ(lines.size(), 2u * 118);
  EXPECT_EQ(lines[0], "   116");
  EXPECT_EQ(lines[118], "   116");
  EXPECT_EQ(lines[119], "XMOL DATA");
  EXPECT_NE(lines[117], lines[235]);
  EXPECT_EQ(lines[235], "C  15.48000000  15.48000000  15.48000000");
}

TEST_F(XmolFrame, CoordinatesTooWideForTheFieldPrintAsAsterisks) {
  State.SupercellEdge = 2000.0;
  State.Position[0] = {0.25, -0.06, 0.0};
  WriteXmolFrame();
  const std::vector<std::string> lines = SplitLines(ReadWholeFile("MD.xmol"));
  // The field is 12 wide with 8 decimals: 500.00000000 just fits, but 2000.00000000 and
  // -120.00000000 need 13 characters.
  EXPECT_EQ(lines[3], "O ************   0.00000000   0.00000000");
  EXPECT_EQ(lines[10], "C 500.00000000 ************   0.00000000");
}

}  // namespace

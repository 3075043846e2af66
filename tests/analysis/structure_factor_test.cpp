/*
 * Checks the structure factor per shell of wave vectors. A test places a crystal, may displace its
 * atoms, builds the shells with SetupKShells and then lets ComputeSkPerShell fill
 * State.SkPerShell. The results are compared with values known from the lattice or with a separate
 * reference sum, in cubic and deformed boxes. The last test follows SampleSk into the S_k file and
 * reads the records back.
 */
#include "analysis/structure_factor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "analysis/k_shells.h"
#include "io/record_file.h"
#include "support/crystals.h"
#include "support/fixtures.h"
#include "support/reference_structure_factor.h"

namespace {

void ExpectShellValues(const std::vector<double>& expected, double tolerance) {
  // The size is asserted first because the loop indexes both vectors. A failure here ends only
  // this helper; the calling test goes on.
  ASSERT_EQ(State.SkPerShell.size(), expected.size());
  for (std::size_t s = 0; s < expected.size(); ++s) EXPECT_NEAR(State.SkPerShell[s], expected[s], tolerance) << "shell " << s + 1;
}

TEST(StructureFactor, OneCellFccCrystalShowsItsBraggShells) {
  PlaceCrystal(FaceCentredBasis, 1);
  SetupKShells();
  ComputeSkPerShell();
  // In a face-centred cell the four atoms add in phase only when the wave-vector indices are all
  // even or all odd, which gives S = N = 4; otherwise they cancel. The fours belong to (0,0,0),
  // (1,1,1) and (2,0,0).
  ExpectShellValues({4, 0, 0, 4, 4, 0, 0}, 1e-12);
}

TEST(StructureFactor, OneAtomHasNoPairs) {
  PlaceCrystal(SimpleCubicBasis, 1);
  State.Position[0] = {0.3, 0.1, 0.7};
  SetupKShells();
  ComputeSkPerShell();
  // A single atom gives S = 1 wherever it sits. The tolerance of 0 asks for exactly 1, so a value
  // rounded from sin^2 + cos^2 could fail.
  ExpectShellValues(std::vector<double>(3, 1.0), 0.0);
}

// The 108-atom crystal in three states: perfect, thermal, and thermal in a
// sheared and stretched box.
struct ConfigurationCase {
  const char* name;
  double displacement;  // scaled units
  bool deformed;
};

class StructureFactorConfigurations : public ::testing::TestWithParam<ConfigurationCase> {
 protected:
  // The box and the atoms are set before the shells are built, so each test body starts from a
  // complete configuration.
  void SetUp() override {
    PlaceCrystal(FaceCentredBasis, 3, GetParam().deformed ? DeformedBox : IdentityMatrix);
    if (GetParam().displacement > 0.0) DisplaceAtoms(GetParam().displacement);
    SetupKShells();
  }
};

TEST_P(StructureFactorConfigurations, AgreesWithTheImageByImagePairSum) {
  const std::vector<double> reference = ReferenceSkPerShell();
  ComputeSkPerShell();
  ExpectShellValues(reference, 1e-12);
}

TEST_P(StructureFactorConfigurations, ShellOfZeroWaveVectorHoldsN) {
  ComputeSkPerShell();
  // At k = 0 each phase factor is 1, so S = N^2 / N = 108.
  EXPECT_NEAR(State.SkPerShell[0], State.NumAtoms, 1e-10);
}

INSTANTIATE_TEST_SUITE_P(Crystal108, StructureFactorConfigurations,
                         ::testing::Values(ConfigurationCase{"Perfect", 0.0, false},
                                           ConfigurationCase{"PerfectDeformedBox", 0.0, true},
                                           ConfigurationCase{"Thermal", 0.02, false},
                                           ConfigurationCase{"ThermalDeformedBox", 0.02, true},
                                           ConfigurationCase{"Disordered", 0.3, false},
                                           ConfigurationCase{"DisorderedDeformedBox", 0.3, true}),
                         [](const auto& test) { return std::string(test.param.name); });

// Other sizes change the largest wave-vector index and the row layout.
TEST(StructureFactor, AgreesWithReferenceForOtherLatticeSizes) {
  // These give 2^3 = 8, 2 * 4^3 = 128 and 5^3 = 125 atoms.
  for (const auto& [basis, cells] : {std::pair{SimpleCubicBasis, 2}, std::pair{BodyCentredBasis, 4}, std::pair{SimpleCubicBasis, 5}}) {
    PlaceCrystal(basis, cells, DeformedBox);
    DisplaceAtoms(0.05);
    SetupKShells();
    const std::vector<double> reference = ReferenceSkPerShell();
    ComputeSkPerShell();
    SCOPED_TRACE(State.NumAtoms);
    ExpectShellValues(reference, 1e-12);
  }
}

// The samples of a run share one set of work arrays: each must still agree
// with the reference after the atoms have moved.
TEST(StructureFactor, SuccessiveSamplesOfARunAgreeWithTheReference) {
  PlaceCrystal(FaceCentredBasis, 3, DeformedBox);
  // The shells are set up once for the run, as the box stays the same while the atoms move.
  SetupKShells();
  for (int sample = 0; sample < 3; ++sample) {
    DisplaceAtoms(0.02);
    const std::vector<double> reference = ReferenceSkPerShell();
    ComputeSkPerShell();
    SCOPED_TRACE(sample);
    ExpectShellValues(reference, 1e-12);
  }
}

using SampleSkFile = ScratchTest;

TEST_F(SampleSkFile, AppendsOneRecordPerSampleInOrder) {
  PlaceCrystal(FaceCentredBasis, 1);
  SetupKShells();
  SampleSk();
  const std::vector<double> first = State.SkPerShell;
  State.Position[0] = {0.1, 0.05, 0.0};
  SampleSk();
  const std::vector<double> second = State.SkPerShell;
  // If both samples were equal, the comparisons below could not tell the order of the records.
  ASSERT_NE(first, second);

  // There is room for three records of seven shells, so one record too many would show in the
  // count.
  std::vector<double> rows(3 * 7, -1.0);
  ASSERT_EQ(ReadRecords("S_k", 7, rows), 2);
  EXPECT_EQ(std::vector<double>(rows.begin(), rows.begin() + 7), first);
  EXPECT_EQ(std::vector<double>(rows.begin() + 7, rows.begin() + 14), second);
}

}  // namespace

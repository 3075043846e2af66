// The measurement log MD.thermo, written in a scratch folder for a thermal
// crystal set up by hand: every column against the value formed here from
// the state and the units, the header against the columns it names, and
// lines that stay apart and readable for any value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "dynamics/kinetic_energy.h"
#include "dynamics/measurement_log.h"
#include "interaction/forces.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

// Columns of a data line, in the order of the header.
enum Column { M, TimeReduced, TimePs, Kinetic, Potential, Total, Kelvin, PressureReduced, PressureBar, Volume };

const std::vector<std::string> ExpectedNames = {"m",   "t_reduced", "t_ps",  "KE_per_atom_eps", "PE_per_atom_eps",
                                                "E_per_atom_eps", "T_K", "P_reduced", "P_bar", "V_A3"};

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The values of a data line, read as numpy or gnuplot would read them.
std::vector<double> Numbers(const std::string& line) {
  std::vector<double> numbers;
  for (const std::string& word : Words(line)) {
    char* end = nullptr;
    numbers.push_back(std::strtod(word.c_str(), &end));
    EXPECT_EQ(*end, '\0') << "not a number: " << word;
  }
  return numbers;
}

// Column of the last character of every word: right-aligned names end
// where the values below them end.
std::vector<std::size_t> WordEnds(const std::string& line) {
  std::vector<std::size_t> ends;
  for (std::size_t at = 0; at < line.size(); ++at)
    if (line[at] != ' ' && line[at] != '#' && (at + 1 == line.size() || line[at + 1] == ' ')) ends.push_back(at);
  return ends;
}

double Determinant(const Matrix3& h) {
  return h[0][0] * (h[1][1] * h[2][2] - h[1][2] * h[2][1]) - h[0][1] * (h[1][0] * h[2][2] - h[1][2] * h[2][0]) +
         h[0][2] * (h[1][0] * h[2][1] - h[1][1] * h[2][0]);
}

class MeasurementLog : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // The argon crystal's units; a 2-cell FCC crystal, thermal, in a sheared box.
    PrepareThermalCrystal(CrystalLattice::FCC, 2, 0.01, 0.3);
    DeformBox();
    State.SupercellEdge = 17.20663582;
    State.Epsilon = 119.8;
    State.TimeUnit = 1.089667e-11;
    State.PressureUnit = 3.246821e5;
    State.TimeStep = 0.001;
    State.MeasureInterval = 10;
    ComputeForces();
  }

  static void Measure(int m) {
    double u = 0.0;
    double pv = 0.0;
    ComputePotentialEnergy(u, pv);
    LogMeasurement(m, KineticEnergy(), u);
  }

  static std::vector<std::string> DataLines() {
    std::vector<std::string> data;
    for (const std::string& line : SplitLines(ReadWholeFile(MeasurementLogFile)))
      if (line.empty() || line[0] != '#') data.push_back(line);
    return data;
  }
};

TEST_F(MeasurementLog, EveryColumnMatchesTheState) {
  StartMeasurementLog();
  Measure(3);
  const double e_k = KineticEnergy();
  double u = 0.0;
  double pv = 0.0;
  ComputePotentialEnergy(u, pv);
  const Matrix3& p = State.PressureTensor;
  const double pressure = (p[0][0] + p[1][1] + p[2][2]) / 3.0;
  const double volume = Determinant(State.BoxMatrix) * std::pow(State.SupercellEdge, 3);

  const std::vector<std::string> data = DataLines();
  ASSERT_EQ(data.size(), 1u);
  const std::vector<double> v = Numbers(data[0]);
  ASSERT_EQ(v.size(), ExpectedNames.size());
  const double relative = 1e-9;  // ten significant digits are printed
  EXPECT_EQ(v[M], 3.0);
  EXPECT_NEAR(v[TimeReduced], 0.03, 0.03 * relative);
  EXPECT_NEAR(v[TimePs], 0.03 * 10.89667, 0.03 * 10.89667 * relative);
  EXPECT_NEAR(v[Kinetic], e_k, std::abs(e_k) * relative);
  EXPECT_NEAR(v[Potential], u, std::abs(u) * relative);
  EXPECT_NEAR(v[Total], e_k + u, std::abs(e_k + u) * relative);
  EXPECT_NEAR(v[Kelvin], e_k * 119.8 * 2 / 3, e_k * 119.8 * relative);
  EXPECT_NEAR(v[PressureReduced], pressure, std::abs(pressure) * relative);
  EXPECT_NEAR(v[PressureBar], pressure * 3.246821, std::abs(pressure) * 3.246821 * relative);
  EXPECT_NEAR(v[Volume], volume, volume * relative);
  EXPECT_GT(e_k, 0.0);
  EXPECT_LT(u, 0.0) << "a bound crystal";
}

TEST_F(MeasurementLog, UnitCubeOfTheArgonCrystalHoldsItsAtomsAtTheSetDensity) {
  UseBox(IdentityMatrix);
  ComputeForces();
  StartMeasurementLog();
  Measure(1);
  // The supercell edge of the argon example: 108 atoms at 0.0212 per cubic Angstrom.
  EXPECT_NEAR(Numbers(DataLines().at(0))[Volume], 108 / 0.0212, 1e-3);
}

TEST_F(MeasurementLog, HeaderNamesEveryColumnAboveItsValues) {
  StartMeasurementLog();
  Measure(1);
  Measure(2);
  const std::vector<std::string> lines = SplitLines(ReadWholeFile(MeasurementLogFile));
  ASSERT_EQ(lines.size(), 4u);
  ASSERT_EQ(lines[0].substr(0, 1), "#");
  std::vector<std::string> names = Words(lines[0].substr(1));
  EXPECT_EQ(names, ExpectedNames);

  // The second line gives the units of this system in SI, as a comment.
  EXPECT_EQ(lines[1].substr(0, 2), "# ");
  EXPECT_NE(lines[1].find("1.089667e-11 s"), std::string::npos) << lines[1];
  EXPECT_NE(lines[1].find("324682.1 Pa"), std::string::npos) << lines[1];

  EXPECT_EQ(WordEnds(lines[0]), WordEnds(lines[2]));
  EXPECT_EQ(WordEnds(lines[2]), WordEnds(lines[3]));
  EXPECT_EQ(Numbers(lines[2])[M], 1.0);
  EXPECT_EQ(Numbers(lines[3])[M], 2.0);
}

TEST_F(MeasurementLog, StartReplacesTheLogOfTheRunBefore) {
  StartMeasurementLog();
  for (int m = 1; m <= 5; ++m) Measure(m);
  ASSERT_EQ(DataLines().size(), 5u);
  StartMeasurementLog();
  EXPECT_TRUE(DataLines().empty());
  EXPECT_EQ(SplitLines(ReadWholeFile(MeasurementLogFile)).size(), 2u);
}

// Extreme values still give one word per column, and a measurement number
// times an interval beyond the range of an int still gives the right time.
struct ExtremeCase {
  const char* name;
  int m;
  int interval;
  double e_k;
  double u;
};

class MeasurementLogExtremes : public MeasurementLog, public ::testing::WithParamInterface<ExtremeCase> {};

TEST_P(MeasurementLogExtremes, ColumnsStayApart) {
  const ExtremeCase& c = GetParam();
  State.MeasureInterval = c.interval;
  StartMeasurementLog();
  LogMeasurement(c.m, c.e_k, c.u);
  const std::vector<std::string> data = DataLines();
  ASSERT_EQ(data.size(), 1u);
  ASSERT_EQ(Words(data[0]).size(), ExpectedNames.size()) << data[0];
  const double time = static_cast<double>(c.m) * c.interval * 0.001;
  EXPECT_NEAR(Numbers(data[0])[TimeReduced], time, time * 1e-9);
}

const double Huge = std::numeric_limits<double>::max();
const double NotANumber = std::numeric_limits<double>::quiet_NaN();
INSTANTIATE_TEST_SUITE_P(Values, MeasurementLogExtremes,
                         ::testing::Values(ExtremeCase{"LongRun", 2147483647, 1000000, 0.5, -7.0},
                                           ExtremeCase{"HugeEnergies", 1, 10, Huge / 1000, -Huge},
                                           ExtremeCase{"TinyEnergies", 1, 10, 4.9e-324, -1e-300},
                                           ExtremeCase{"Subnormal", 1, 10, 4.9e-324, 4.9e-324}),
                         [](const auto& test) { return std::string(test.param.name); });

// A value that is not a finite number is never written: the run stops at
// that measurement, naming the column and the time step.
TEST_F(MeasurementLog, NonFiniteValueStopsTheRunBeforeItIsWritten) {
  State.MeasureInterval = 10;
  StartMeasurementLog();
  EXPECT_EXIT(LogMeasurement(3, NotANumber, 1.0), ::testing::ExitedWithCode(1),
              "argonmd: the measurement at time step 30 gives KE_per_atom_eps = NaN, not a finite number");
  EXPECT_EXIT(LogMeasurement(3, Huge, -Huge), ::testing::ExitedWithCode(1), "gives T_K = Infinity");
  EXPECT_TRUE(DataLines().empty());
}

}  // namespace

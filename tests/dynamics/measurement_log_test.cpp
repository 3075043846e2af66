// The measurement log MD.thermo, written in a scratch folder for a thermal
// crystal set up by hand: the classic columns against the state and the
// units, each added column against a value formed here from its physics
// (the tail integral, a drifting crystal, an explicit pair sum), the header
// and the run lines of a session, and lines that stay apart and readable for
// any value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numbers>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "dynamics/kinetic_energy.h"
#include "dynamics/measurement_log.h"
#include "interaction/forces.h"
#include "support/crystals.h"
#include "support/fixtures.h"

namespace {

const std::vector<std::string> ExpectedNames = {
    "m",      "t_reduced", "t_ps",         "KE_per_atom_eps",          "PE_per_atom_eps", "E_per_atom_eps",
    "T_K",    "P_reduced", "P_bar",        "V_A3",                     "run",             "quench",
    "constp", "T_internal_K", "E_conserved_per_atom_eps", "P_tail_bar", "P_lj", "rho_lj",
    "a_A",    "b_A",       "c_A"};

// The argon example's units: a 3-cell FCC supercell at 2.12e22 cm^-3.
constexpr double Edge = 17.20663582;          // Angstrom
constexpr double EpsilonKelvin = 119.8;
constexpr double PressureUnitPa = 3.246821e5;  // epsilon / Edge^3
constexpr double SigmaReduced = 0.19726;       // 3.405 Angstrom / Edge

std::vector<std::string> Words(const std::string& line) {
  std::istringstream stream(line);
  std::vector<std::string> words;
  for (std::string word; stream >> word;) words.push_back(word);
  return words;
}

// The values of a data line by column name, read as numpy would read them.
std::map<std::string, double> Row(const std::string& line) {
  const std::vector<std::string> words = Words(line);
  EXPECT_EQ(words.size(), ExpectedNames.size()) << line;
  std::map<std::string, double> row;
  for (std::size_t c = 0; c < words.size() && c < ExpectedNames.size(); ++c) {
    char* end = nullptr;
    row[ExpectedNames[c]] = std::strtod(words[c].c_str(), &end);
    EXPECT_EQ(*end, '\0') << "not a number: " << words[c];
  }
  return row;
}

// The key=value words of a "#" line after its first two words.
std::map<std::string, std::string> Settings(const std::string& line) {
  std::map<std::string, std::string> settings;
  const std::vector<std::string> words = Words(line);
  for (std::size_t w = 2; w < words.size(); ++w) {
    const std::size_t equals = words[w].find('=');
    EXPECT_NE(equals, std::string::npos) << words[w];
    settings[words[w].substr(0, equals)] = words[w].substr(equals + 1);
  }
  return settings;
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

// The Lennard-Jones potential in epsilon, and its derivative.
double LennardJones(double r, double sigma) {
  const double x6 = std::pow(sigma / r, 6);
  return 4.0 * (x6 * x6 - x6);
}
double LennardJonesSlope(double r, double sigma) {
  const double x6 = std::pow(sigma / r, 6);
  return 4.0 * (-12.0 * x6 * x6 + 6.0 * x6) / r;
}

// The pressure of the pairs beyond r_c in a uniform fluid, from the virial:
// -(2 pi / 3) rho^2 * integral from r_c to infinity of r^3 V'(r) dr, by
// Simpson's rule in x = r_c / r on (0, 1].
double VirialTail(double density, double sigma, double r_c) {
  const int intervals = 4000;
  const double step = 1.0 / intervals;
  auto integrand = [&](double x) {
    if (x == 0.0) return 0.0;
    const double r = r_c / x;
    return r * r * r * LennardJonesSlope(r, sigma) * r_c / (x * x);
  };
  double sum = integrand(0.0) + integrand(1.0);
  for (int k = 1; k < intervals; ++k) sum += (k % 2 == 1 ? 4.0 : 2.0) * integrand(k * step);
  return -(2.0 * std::numbers::pi / 3.0) * density * density * sum * step / 3.0;
}

class MeasurementLog : public ScratchTest {
 protected:
  void SetUp() override {
    ScratchTest::SetUp();
    // A 2-cell FCC crystal of argon, thermal, in a sheared box.
    PrepareThermalCrystal(CrystalLattice::FCC, 2, 0.01, 0.3);
    DeformBox();
    State.PlacementMethod = "FCC ";
    State.NumCellsPerEdge = 2;
    State.Density = 0.0212;
    State.SupercellEdge = Edge;
    State.Epsilon = EpsilonKelvin;
    State.ParticleMass = 39.948;
    State.TimeUnit = 1.089667e-11;
    State.PressureUnit = PressureUnitPa;
    State.Temperature = 120.0;
    State.Seed = 1998;
    State.TimeStep = 0.001;
    State.MeasureInterval = 10;
    State.NumMeasurements = 5;
    ComputeForces();
  }

  // As a run measures: the force evaluation before the measurement forms
  // its potential energies.
  static void Measure(int m) {
    ComputeForces(ForceOutputs::ForMeasurement);
    LogMeasurement(m, KineticEnergy(), State.PotentialEnergyOfForces);
  }

  static std::vector<std::string> Lines() { return SplitLines(ReadWholeFile(MeasurementLogFile)); }

  static std::vector<std::string> DataLines() {
    std::vector<std::string> data;
    for (const std::string& line : Lines())
      if (line.empty() || line[0] != '#') data.push_back(line);
    return data;
  }

  // The row of one measurement of the current configuration.
  static std::map<std::string, double> MeasuredRow() {
    ComputeForces();
    StartMeasurementLog();
    Measure(1);
    return Row(DataLines().at(0));
  }

  // Gives atom i the Cartesian velocity c (reduced): sdot = h^-1 c.
  static void SetCartesianVelocity(int i, const Vec3& c) {
    const Matrix3& g = State.BoxMatrixInverse;
    for (int a = 0; a < 3; ++a) State.Velocity[i][a] = g[a][0] * c[0] + g[a][1] * c[1] + g[a][2] * c[2];
  }
};

TEST_F(MeasurementLog, ClassicColumnsMatchTheState) {
  StartMeasurementLog();
  Measure(3);
  const double e_k = KineticEnergy();
  double u = 0.0;
  double pv = 0.0;
  ComputePotentialEnergy(u, pv);
  const Matrix3& p = State.PressureTensor;
  const double pressure = (p[0][0] + p[1][1] + p[2][2]) / 3.0;
  const double volume = Determinant(State.BoxMatrix) * std::pow(Edge, 3);

  const std::vector<std::string> data = DataLines();
  ASSERT_EQ(data.size(), 1u);
  std::map<std::string, double> v = Row(data[0]);
  const double relative = 1e-9;  // ten significant digits are printed
  EXPECT_EQ(v["m"], 3.0);
  EXPECT_NEAR(v["t_reduced"], 0.03, 0.03 * relative);
  EXPECT_NEAR(v["t_ps"], 0.03 * 10.89667, 0.03 * 10.89667 * relative);
  EXPECT_NEAR(v["KE_per_atom_eps"], e_k, std::abs(e_k) * relative);
  EXPECT_NEAR(v["PE_per_atom_eps"], u, std::abs(u) * relative);
  EXPECT_NEAR(v["E_per_atom_eps"], e_k + u, std::abs(e_k + u) * relative);
  EXPECT_NEAR(v["T_K"], e_k * EpsilonKelvin * 2 / 3, e_k * EpsilonKelvin * relative);
  EXPECT_NEAR(v["P_reduced"], pressure, std::abs(pressure) * relative);
  EXPECT_NEAR(v["P_bar"], pressure * 3.246821, std::abs(pressure) * 3.246821 * relative);
  EXPECT_NEAR(v["V_A3"], volume, volume * relative);
  EXPECT_GT(e_k, 0.0);
  EXPECT_LT(u, 0.0) << "a bound crystal";
}

TEST_F(MeasurementLog, UnitCubeOfTheArgonCrystalHoldsItsAtomsAtTheSetDensity) {
  UseBox(IdentityMatrix);
  std::map<std::string, double> v = MeasuredRow();
  // The supercell edge of the argon example holds 108 atoms at 0.0212 per
  // cubic Angstrom; this crystal has 32 in the same box, the unit volume of
  // reduced units, so rho sigma^3 = 32 sigma^3 with sigma in supercell edges.
  EXPECT_NEAR(v["V_A3"], 108 / 0.0212, 1e-3);
  const double rho_lj = 32 * std::pow(SigmaReduced, 3);
  EXPECT_NEAR(v["rho_lj"], rho_lj, 1e-9 * rho_lj);
  for (const char* edge : {"a_A", "b_A", "c_A"}) EXPECT_NEAR(v[edge], Edge, 1e-8) << edge;
}

TEST_F(MeasurementLog, EdgesAreTheLengthsOfTheBoxColumns) {
  // DeformBox: columns (1.04, 0.01, -0.03), (0.03, 0.97, 0.02), (-0.02, 0.04, 1.01).
  std::map<std::string, double> v = MeasuredRow();
  EXPECT_NEAR(v["a_A"], Edge * std::sqrt(1.0826), 1e-8);
  EXPECT_NEAR(v["b_A"], Edge * std::sqrt(0.9422), 1e-8);
  EXPECT_NEAR(v["c_A"], Edge * std::sqrt(1.0221), 1e-8);
}

// The pressure tail from the virial integral beyond the cut-off, at the
// volume of the sheared box and at the unit box: it scales with rho^2.
TEST_F(MeasurementLog, TailPressureIsTheVirialOfTheUniformFluidBeyondTheCutOff) {
  for (const bool unit_box : {false, true}) {
    if (unit_box) UseBox(IdentityMatrix);
    SCOPED_TRACE(unit_box ? "unit box" : "sheared box");
    std::map<std::string, double> v = MeasuredRow();
    const double density = 32 / Determinant(State.BoxMatrix);  // per cubic supercell edge
    const double tail = VirialTail(density, SigmaReduced, 0.5);
    EXPECT_LT(tail, 0.0) << "the attraction beyond the cut-off lowers the pressure";
    EXPECT_NEAR(v["P_tail_bar"] - v["P_bar"], tail * PressureUnitPa / 1e5, 1e-6 * std::abs(v["P_bar"]) + 1e-9);
    // In Lennard-Jones units: pressure in epsilon / sigma^3.
    const double sigma3 = std::pow(SigmaReduced, 3);
    EXPECT_NEAR(v["P_lj"], v["P_tail_bar"] * 1e5 / PressureUnitPa * sigma3, 1e-8 * std::abs(v["P_lj"]));
    EXPECT_NEAR(v["rho_lj"], density * sigma3, 1e-9 * density * sigma3);
  }
}

TEST_F(MeasurementLog, InternalTemperatureLeavesOutTheDriftOfTheCrystal) {
  // Pairs of atoms with opposite velocities: no centre-of-mass motion.
  const int n = State.NumAtoms;
  double sum_of_squares = 0.0;
  for (int i = 0; i < n; i += 2) {
    const Vec3 q{0.1 * (i % 5) - 0.2, 0.05 * (i % 3) + 0.1, -0.07 * (i % 4)};
    SetCartesianVelocity(i, q);
    SetCartesianVelocity(i + 1, {-q[0], -q[1], -q[2]});
    sum_of_squares += 2.0 * (q[0] * q[0] + q[1] * q[1] + q[2] * q[2]);
  }
  // Equipartition: sum m c^2 = (3N - 3) k T over the degrees of freedom left.
  const double internal = sum_of_squares / (3 * n - 3) * EpsilonKelvin;
  std::map<std::string, double> still = MeasuredRow();
  EXPECT_NEAR(still["T_internal_K"], internal, 1e-8 * internal);
  EXPECT_NEAR(still["T_K"], sum_of_squares / (3 * n) * EpsilonKelvin, 1e-8 * internal);

  // The same crystal drifting: the classic temperature counts the drift.
  const Vec3 drift{0.3, -0.2, 0.15};
  for (int i = 0; i < n; i += 2) {
    const Vec3 q{0.1 * (i % 5) - 0.2, 0.05 * (i % 3) + 0.1, -0.07 * (i % 4)};
    SetCartesianVelocity(i, {q[0] + drift[0], q[1] + drift[1], q[2] + drift[2]});
    SetCartesianVelocity(i + 1, {-q[0] + drift[0], -q[1] + drift[1], -q[2] + drift[2]});
  }
  const double drift_squared = drift[0] * drift[0] + drift[1] * drift[1] + drift[2] * drift[2];
  std::map<std::string, double> moving = MeasuredRow();
  EXPECT_NEAR(moving["T_internal_K"], internal, 1e-8 * internal);
  EXPECT_NEAR(moving["T_K"] - still["T_K"], drift_squared / 3 * EpsilonKelvin, 1e-8 * internal);

  // A crystal in uniform motion has no internal temperature at all.
  for (int i = 0; i < n; ++i) SetCartesianVelocity(i, drift);
  EXPECT_NEAR(MeasuredRow()["T_internal_K"], 0.0, 1e-12);
}

TEST_F(MeasurementLog, ConservedEnergyUsesThePairPotentialShiftedToZeroAtTheCutOff) {
  // Explicit pair sum over minimum images in scaled coordinates, the exact
  // potential less its value at the cut-off for every pair inside it.
  const int n = State.NumAtoms;
  const Matrix3& h = State.BoxMatrix;
  const double r_c = 0.5;
  double shifted = 0.0;
  int inside = 0;
  for (int i = 0; i < n; ++i)
    for (int j = i + 1; j < n; ++j) {
      Vec3 d{};
      for (int c = 0; c < 3; ++c) {
        d[c] = State.Position[i][c] - State.Position[j][c];
        d[c] -= std::round(d[c]);
      }
      double r2 = 0.0;
      for (int a = 0; a < 3; ++a) {
        const double x = h[a][0] * d[0] + h[a][1] * d[1] + h[a][2] * d[2];
        r2 += x * x;
      }
      const double r = std::sqrt(r2);
      if (r >= r_c) continue;
      shifted += LennardJones(r, SigmaReduced) - LennardJones(r_c, SigmaReduced);
      ++inside;
    }
  ASSERT_GT(inside, 0);
  std::map<std::string, double> v = MeasuredRow();
  // The tables interpolate the potential to about 1e-7 epsilon.
  EXPECT_NEAR(v["E_conserved_per_atom_eps"] - v["KE_per_atom_eps"], shifted / n, 1e-6);
  // Unlike the classic potential energy, it carries no tail and no jump.
  EXPECT_GT(std::abs(v["E_conserved_per_atom_eps"] - v["E_per_atom_eps"]), 1e-3);
}

TEST_F(MeasurementLog, HeaderNamesEveryColumnAndTheSystem) {
  StartMeasurementLog();
  StartRunLog({});
  Measure(1);
  Measure(2);
  const std::vector<std::string> lines = Lines();
  ASSERT_EQ(lines.size(), 8u);
  ASSERT_EQ(lines[0].substr(0, 1), "#");
  EXPECT_EQ(Words(lines[0].substr(1)), ExpectedNames);
  EXPECT_TRUE(std::regex_match(lines[1], std::regex("# program argonmd version=[0-9]+\\.[0-9]+\\.[0-9]+")))
      << lines[1];

  ASSERT_EQ(lines[2].rfind("# system ", 0), 0u) << lines[2];
  std::map<std::string, std::string> system = Settings(lines[2]);
  EXPECT_EQ(system["lattice"], "FCC");
  EXPECT_EQ(system["cells"], "2");
  EXPECT_EQ(system["N"], "32");
  EXPECT_NEAR(std::stod(system["density_cm3"]), 2.12e22, 1e16);
  EXPECT_NEAR(std::stod(system["sigma_A"]), SigmaReduced * Edge, 1e-5);
  EXPECT_EQ(system["epsilon_K"], "119.8");
  EXPECT_EQ(system["mass_u"], "39.948");
  EXPECT_EQ(system["dt_reduced"], "0.001");
  EXPECT_NEAR(std::stod(system["dt_fs"]), 10.89667, 1e-5);
  EXPECT_EQ(system["T_K"], "120");
  EXPECT_EQ(system["seed"], "1998");

  ASSERT_EQ(lines[3].rfind("# units ", 0), 0u) << lines[3];
  std::map<std::string, std::string> units = Settings(lines[3]);
  EXPECT_EQ(units["time_s"], "1.089667e-11");
  EXPECT_EQ(units["energy_K"], "119.8");
  EXPECT_EQ(units["pressure_Pa"], "324682.1");
  EXPECT_EQ(units["length_A"], "17.20664");
  EXPECT_NE(lines[4].find("# reduced units: time 1.089667e-11 s"), std::string::npos) << lines[4];

  EXPECT_EQ(lines[5].rfind("# run 1 ", 0), 0u) << lines[5];
  EXPECT_EQ(WordEnds(lines[0]), WordEnds(lines[6]));
  EXPECT_EQ(WordEnds(lines[6]), WordEnds(lines[7]));
  EXPECT_EQ(Row(lines[6])["m"], 1.0);
  EXPECT_EQ(Row(lines[7])["m"], 2.0);
}

TEST_F(MeasurementLog, EveryRunOfTheSessionIsAppendedUnderItsOwnLine) {
  StartMeasurementLog();
  State.NumMeasurements = 2;
  StartRunLog({.Quench = true});
  Measure(1);
  Measure(2);
  State.MeasureInterval = 4;
  State.NumMeasurements = 3;
  State.TargetPressure = 1e5 / PressureUnitPa;
  StartRunLog({.ConstantPressure = true, .SampleGr = true, .WritePositions = true});
  for (int m = 1; m <= 3; ++m) Measure(m);

  std::vector<std::string> runs;
  std::vector<std::map<std::string, double>> rows;
  for (const std::string& line : Lines()) {
    if (line.rfind("# run ", 0) == 0) runs.push_back(line);
    else if (line[0] != '#') rows.push_back(Row(line));
  }
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0], "# run 1 kind=QUENCH ensemble=CONSTV interval=10 measurements=2 pressure_Pa=- g_r=N S_k=N positions=N");
  EXPECT_EQ(runs[1], "# run 2 kind=MD ensemble=CONSTP interval=4 measurements=3 pressure_Pa=100000 g_r=Y S_k=N positions=Y");
  ASSERT_EQ(rows.size(), 5u);
  const double expected[5][5] = {{1, 1, 1, 0, 0.01}, {2, 1, 1, 0, 0.02}, {1, 2, 0, 1, 0.004},
                                 {2, 2, 0, 1, 0.008}, {3, 2, 0, 1, 0.012}};
  for (std::size_t r = 0; r < rows.size(); ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(rows[r]["m"], expected[r][0]);
    EXPECT_EQ(rows[r]["run"], expected[r][1]);
    EXPECT_EQ(rows[r]["quench"], expected[r][2]);
    EXPECT_EQ(rows[r]["constp"], expected[r][3]);
    EXPECT_NEAR(rows[r]["t_reduced"], expected[r][4], 1e-12) << "time counts from the start of each run";
  }

  // A new session starts the log afresh.
  StartMeasurementLog();
  EXPECT_TRUE(DataLines().empty());
  EXPECT_EQ(Lines().size(), 5u);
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
  State.RunNumber = 2147483647;
  StartMeasurementLog();
  LogMeasurement(c.m, c.e_k, c.u);
  const std::vector<std::string> data = DataLines();
  ASSERT_EQ(data.size(), 1u);
  ASSERT_EQ(Words(data[0]).size(), ExpectedNames.size()) << data[0];
  const double time = static_cast<double>(c.m) * c.interval * 0.001;
  EXPECT_NEAR(Row(data[0])["t_reduced"], time, time * 1e-9);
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
  // The classic columns finite, the long-range correction not: sigma^9 overflows.
  State.Sigma = 1e40;
  EXPECT_EXIT(LogMeasurement(3, 1.0, -6.0), ::testing::ExitedWithCode(1), "gives P_tail_bar = ");
  EXPECT_TRUE(DataLines().empty());
}

}  // namespace

// MD.thermo as sessions of the program leave it: made once the system is
// set up, every MD and QUENCH run appended under its own "#" line, one line
// per measurement consistent with the system's units; the conserved energy
// of a constant-volume run of the argon example drifts far less than the
// classic total energy fluctuates; and the ready example for 120 K reaches
// it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <numeric>
#include <sstream>
#include <vector>

#include "e2e/file_checks.h"
#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

double StandardDeviation(const std::vector<double>& values) {
  const double mean = Mean(values);
  double sum = 0.0;
  for (const double v : values) sum += (v - mean) * (v - mean);
  return std::sqrt(sum / values.size());
}

// Slope of the least-squares line through (x, y).
double Slope(const std::vector<double>& x, const std::vector<double>& y) {
  const double mx = Mean(x);
  const double my = Mean(y);
  double sxy = 0.0;
  double sxx = 0.0;
  for (std::size_t i = 0; i < x.size(); ++i) {
    sxy += (x[i] - mx) * (y[i] - my);
    sxx += (x[i] - mx) * (x[i] - mx);
  }
  return sxy / sxx;
}

TEST(MeasurementLogRun, EverySessionRunIsAppendedInTheUnitsOfTheSystem) {
  ScratchDirectory work;
  std::string log_after_set_up;
  RunOptions options;
  // When the menu shows first the system is set up: the log holds its header.
  options.Steps = {{"Quit Program", 1, [&] { log_after_set_up = ReadWholeFile(work.path() / "MD.thermo"); },
                    "MD\nCONSTV\n10\n5\nN\nN\nN\nQUENCH\nCONSTP\n4\n3\n2e7\nEXIT\n"}};
  const ProgramResult result = RunProgram(work.path(), ArgonStart, options);
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;

  const MeasurementLog start = ReadMeasurementLog(log_after_set_up);
  EXPECT_TRUE(start.Rows.empty());
  ASSERT_EQ(start.Comments.size(), 4u) << log_after_set_up;
  EXPECT_NE(start.Comments[1].find(" N=108 "), std::string::npos) << start.Comments[1];
  EXPECT_NE(start.Comments[1].find(" seed=1998"), std::string::npos) << "the classic seed";

  const MeasurementLog log = ReadMeasurementLog(ReadWholeFile(work.path() / "MD.thermo"));
  ASSERT_EQ(log.Comments.size(), 6u);
  EXPECT_EQ(log.Comments[4],
            "# run 1 kind=MD ensemble=CONSTV interval=10 measurements=5 pressure_Pa=- g_r=N S_k=N positions=N");
  EXPECT_EQ(log.Comments[5],
            "# run 2 kind=QUENCH ensemble=CONSTP interval=4 measurements=3 pressure_Pa=2e+07 g_r=N S_k=N positions=N");
  ASSERT_EQ(log.Rows.size(), 8u) << "the quench is appended to the log of the MD run";
  for (std::size_t i = 0; i < log.Rows.size(); ++i) {
    LogRow row = log.Rows[i];
    const bool md = i < 5;
    const double m = md ? i + 1.0 : i - 4.0;
    SCOPED_TRACE(i);
    EXPECT_EQ(row["m"], m);
    EXPECT_EQ(row["run"], md ? 1 : 2);
    EXPECT_EQ(row["quench"], md ? 0 : 1);
    EXPECT_EQ(row["constp"], md ? 0 : 1);
    EXPECT_NEAR(row["t_reduced"], m * (md ? 10 : 4) * 0.001, 1e-12);
    EXPECT_NEAR(row["t_ps"] / row["t_reduced"], 10.89667, 1e-4) << "TimeUnit of the report, in ps";
    EXPECT_NEAR(row["E_per_atom_eps"], row["KE_per_atom_eps"] + row["PE_per_atom_eps"], 1e-8);
    EXPECT_NEAR(row["T_K"], row["KE_per_atom_eps"] * 119.8 * 2 / 3, 1e-7);
    EXPECT_NEAR(row["P_bar"] / row["P_reduced"], 3.246821, 1e-5) << "PressureUnit of the report, in bar";
    // sigma = 3.405 Angstrom: rho sigma^3 = N / V sigma^3.
    EXPECT_NEAR(row["rho_lj"], 108 / row["V_A3"] * std::pow(3.405, 3), 1e-6);
    EXPECT_NEAR(row["V_A3"], row["a_A"] * row["b_A"] * row["c_A"], 1e-3 * row["V_A3"]) << "a nearly cubic box";
    EXPECT_GT(row["T_internal_K"], 30.0);
    EXPECT_LT(row["T_internal_K"], 200.0);
    EXPECT_LT(row["PE_per_atom_eps"], 0.0) << "a bound crystal";
    // The long-range correction at this density is about -304 bar.
    EXPECT_NEAR(row["P_tail_bar"] - row["P_bar"], -304.0, 3.0);
  }
  for (std::size_t i = 0; i < 5; ++i)
    EXPECT_NEAR(log.Rows[i].at("V_A3"), 108 / 0.0212, 1e-3) << "the unit box holds 108 atoms at 0.0212 per cubic Angstrom";
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.sca"), "") << "MD.sca stays empty";
}

TEST(MeasurementLogRun, ConservedEnergyOfTheArgonExampleDriftsFarLessThanTheClassicEnergyFluctuates) {
  // 2 000 steps of dt 0.001 at constant volume, measured every step.
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "MD\nCONSTV\n1\n2000\nN\nN\nN\nEXIT\n");
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  const std::vector<LogRow> rows = ReadMeasurementLog(ReadWholeFile(work.path() / "MD.thermo")).Rows;
  ASSERT_EQ(rows.size(), 2000u);
  const std::vector<double> time = Column(rows, "t_reduced");
  const std::vector<double> conserved = Column(rows, "E_conserved_per_atom_eps");
  const std::vector<double> classic = Column(rows, "E_per_atom_eps");
  const double run_length = 2000 * 0.001;
  const double drift = std::abs(Slope(time, conserved)) * run_length;
  const double fluctuation = StandardDeviation(classic);
  // The classic total jumps by V(r_c) whenever a pair crosses the cut-off;
  // the shifted one changes only by the integrator's error.
  EXPECT_LT(10.0 * drift, fluctuation) << "drift " << drift << ", fluctuation " << fluctuation;
  EXPECT_GT(fluctuation, 1e-4) << "pairs cross the cut-off in a crystal at 120 K";
}

TEST(MeasurementLogRun, TotalEnergyOfTheArgonExampleStaysInItsBand) {
  // Quench as the example does, then 200 measurements 10 steps apart.
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ArgonStart + "QUENCH\nCONSTV\n10\n20\nMD\nCONSTV\n10\n200\nN\nN\nN\nEXIT\n");
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  std::vector<LogRow> rows = ReadMeasurementLog(ReadWholeFile(work.path() / "MD.thermo")).Rows;
  ASSERT_EQ(rows.size(), 220u);
  rows.erase(rows.begin(), rows.begin() + 20);  // the quench
  const std::vector<double> total = Column(rows, "E_per_atom_eps");
  const auto [low, high] = std::minmax_element(total.begin(), total.end());
  // The tabulated forces and the plain cut-off let the total energy wander
  // by about 0.013 epsilon per atom over these 2 000 steps, against a kinetic
  // energy of about 1.1 epsilon per atom; a broken integrator leaves any
  // band at once.
  EXPECT_LT(*high - *low, 0.02) << "from " << *low << " to " << *high;
  EXPECT_LT(*high, -4.5);
  EXPECT_GT(*low, -5.5);
}

TEST(MeasurementLogRun, ExampleForOneHundredAndTwentyKelvinReachesItsTemperature) {
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ReadWholeFile(fs::path(ARGONMD_SOURCE_DIR) / "examples" / "argon-120K.in"));
  ASSERT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_EQ(result.Stderr, "");
  std::vector<LogRow> production;
  double quenches = 0;
  for (const LogRow& row : ReadMeasurementLog(ReadWholeFile(work.path() / "MD.thermo")).Rows) {
    if (row.at("quench") == 0) production.push_back(row);
    else quenches = row.at("run");
  }
  ASSERT_EQ(production.size(), 500u);
  EXPECT_EQ(production.front().at("run"), quenches + 1) << "the production run follows the quenches";
  EXPECT_NEAR(Mean(Column(production, "T_internal_K")), 120.0, 1.0);
}

}  // namespace

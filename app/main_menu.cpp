// The run dialog (time step, temperature), the parameter report, the menu
// loop and the run set-up dialog for MD and QUENCH runs.
#include "app/main_menu.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <string_view>

#include "analysis/k_shells.h"
#include "analysis/sample_analysis.h"
#include "dynamics/constant_pressure.h"
#include "dynamics/constant_volume.h"
#include "dynamics/measurement_log.h"
#include "interaction/potential_tables.h"
#include "interaction/test_modes.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"
#include "model/velocities.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

constexpr std::string_view NoMatch = "Your selection did not match one the options given.";
constexpr std::string_view MenuKeywords[] = {"MD", "QUENCH", "g_r", "S_k", "V_TEST", "F_TEST", "EXIT"};
constexpr std::string_view EnsembleKeywords[] = {"CONSTV", "CONSTP"};

// Time steps above this make atoms meet closer than the potential table
// reaches within a few hundred steps; argon needs about 10 fs.
constexpr double LongestPlausibleStepSeconds = 20e-15;
// Below this part of the Lennard-Jones time sigma sqrt(m / epsilon) the atoms
// hardly move in any run (argon: 0.002 fs): most likely a time step typed in
// seconds, not in reduced units.
constexpr double ShortestPlausibleStepInLennardJonesTimes = 1e-6;
// Absolute zero in degrees Celsius, for a negative temperature typed in them.
constexpr double AbsoluteZeroCelsius = -273.15;
// A pressure this small is nothing to a crystal: most likely typed in bar or
// atm, not in Pascals.
constexpr double LeastPlausiblePascals = 1e4;
// Far above any condensed phase of a Lennard-Jones system (its critical
// temperature is 1.3 epsilon).
constexpr double HighestPlausibleTemperatureInEpsilon = 10.0;

// The usual argon time step in reduced units, for a message that asks for
// a smaller step.
std::string TenFemtosecondsHere() { return MessageReal(10e-15 / State.TimeUnit) + " is 10 fs here"; }

// The thermal start must be finite in every form the program gives it: the
// equipartition energy 1.5 N T in Kelvin (as the rescaling forms it) and in
// epsilon, and the kinetic pressure of the unit box in Pascals. The first
// step must be finite too: dt^2 and the thermal displacement dt sqrt(3 T).
void CheckRunStart() {
  const double temperature = State.Temperature;
  const double equipartition = static_cast<double>(State.NumAtoms) * temperature * 1.5;
  const double reduced = equipartition / State.Epsilon;
  const double kinetic_pressure = (2.0 / 3.0) * reduced * State.PressureUnit;
  const std::string typed_temperature = "the temperature " + FormatFreeReal(temperature) + " K";
  if (!std::isfinite(equipartition) || !std::isfinite(reduced))
    Refuse(typed_temperature + " makes the starting kinetic energy overflow (not a finite number): give a smaller "
           "temperature in Kelvin");
  if (!std::isfinite(kinetic_pressure))
    Refuse(typed_temperature + " makes the starting kinetic pressure overflow (not a finite number in Pascals): "
           "give a smaller temperature in Kelvin");
  const double dt = State.TimeStep;
  const double thermal_speed = std::sqrt(3.0 * temperature / State.Epsilon);
  if (!std::isfinite(dt * dt) || !std::isfinite(dt * thermal_speed))
    Refuse("the time step " + FormatFreeReal(dt) + " makes the first step overflow (not a finite number): give a "
           "smaller time step in reduced units (" + TenFemtosecondsHere() + ")");
}

// A backward step (the dynamics run in reverse) moves the atoms as far as a
// forward one of its magnitude.
void WarnOnImplausibleRun() {
  const double step_seconds = std::abs(State.TimeStep) * State.TimeUnit;
  if (step_seconds > LongestPlausibleStepSeconds)
    WriteNote("warning: the time step " + FormatFreeReal(State.TimeStep) + " is " +
              MessageReal(FemtosecondsOf(State.TimeStep)) + " fs, " + (State.TimeStep < 0.0 ? "beyond -" : "above ") +
              MessageReal(LongestPlausibleStepSeconds * 1e15) +
              " fs: atoms may meet closer than the potential table reaches (" + TenFemtosecondsHere() + ")");
  // Sigma is in supercell edges, so it is the Lennard-Jones time in the program's units.
  const double lennard_jones_time = State.Sigma;
  if (State.TimeStep != 0.0 &&
      std::abs(State.TimeStep) < ShortestPlausibleStepInLennardJonesTimes * lennard_jones_time)
    WriteNote("warning: the time step " + FormatFreeReal(State.TimeStep) + " is " +
              MessageReal(FemtosecondsOf(State.TimeStep)) + " fs, below a millionth of the Lennard-Jones time " +
              "sigma sqrt(m / epsilon) (" + MessageReal(FemtosecondsOf(lennard_jones_time) * 1e-3) + " ps here): " +
              "the atoms will hardly move; the time step is asked in reduced units (" + TenFemtosecondsHere() +
              "), not in seconds");
  if (State.TimeStep == 0.0)
    WriteNote("warning: the time step is 0: the atoms will not move, and every measurement repeats the start (" +
              TenFemtosecondsHere() + ")");
  const double hottest = KelvinOf(HighestPlausibleTemperatureInEpsilon);
  if (State.Temperature > hottest)
    WriteNote("warning: the temperature " + FormatFreeReal(State.Temperature) + " K is above " +
              MessageReal(HighestPlausibleTemperatureInEpsilon) + " epsilon (" +
              MessageReal(hottest) + " K), far above any condensed phase");
}

[[noreturn]] void RefuseNegativeTemperature(double temperature) {
  const std::string refusal = "the temperature is " + FormatFreeReal(temperature) + " K: it must be 0 or more";
  if (temperature < AbsoluteZeroCelsius) Refuse(refusal);
  // To the hundredth of a kelvin of the Celsius scale's zero, not to four digits.
  std::array<char, 32> kelvin{};
  const double kelvin_value = temperature - AbsoluteZeroCelsius;
  const auto written = std::to_chars(kelvin.begin(), kelvin.end(), kelvin_value, std::chars_format::fixed, 2);
  Refuse(refusal + " (the temperature is asked in Kelvin: " + FormatFreeReal(temperature) + " degrees Celsius is " +
         std::string(kelvin.begin(), written.ptr) + " K)");
}

void ReadRunParameters() {
  WriteLine("What is the time step of the simulation?");
  State.TimeStep = ReadReal("a real number for the time step");
  WriteLine("What is the Temperature of Simulation (in Kelvin)?");
  State.Temperature = ReadReal("a real number for the temperature in Kelvin");
  if (State.Temperature < 0.0) RefuseNegativeTemperature(State.Temperature);
  CheckRunStart();
  WarnOnImplausibleRun();
}

void WriteLatticeReport() {
  const std::string edge = FormatFixed(State.SupercellEdge, 8, 4);
  WriteLine(" ");
  WriteLine("LATTICE PARAMETERS");
  WriteLine("Lattice constant of " + State.PlacementMethod + " Lattice is " +
            FormatFixed(AngstromOf(State.LatticeConstant), 8, 5) + " Anstroms.");
  WriteLine("Size of Supercell is " + edge + " * " + edge + " * " + edge + " Anstroms");
  WriteLine(" ");
  WriteLine("PROGRAM PARAMETERS");
  WriteLine("  Energy Unit = " + FormatExponent(State.EnergyUnit, 12, 6) + " Joules");
  WriteLine("  Length Unit = " + FormatExponent(State.LengthUnit, 12, 6) + " Meters");
  WriteLine("    Mass Unit = " + FormatExponent(State.MassUnit, 12, 6) + " Kilograms");
  WriteLine("    Time Unit = " + FormatExponent(State.TimeUnit, 12, 6) + " Seconds");
  WriteLine("Pressure Unit = " + FormatExponent(State.PressureUnit, 12, 6) + " Pascals");
}

void WriteKSpaceReport() {
  WriteLine(" ");
  WriteLine("K-SPACE PARAMETERS");
  WriteLine("The number of kpt shells is " + FormatInteger(State.NumKShells, 6));
  WriteLine("The number of indivsual kpts is " + FormatInteger(State.NumKPoints, 6));
  const double max_k = State.KShellMagnitude.empty() ? 0.0 : State.KShellMagnitude.back();
  WriteLine("The max k-vector is " + FormatFixed(max_k / State.SupercellEdge, 12, 6));
  WriteLine(" ");
}

void SetUpSimulation() {
  ReadRunParameters();
  DrawVelocities();
  WrapPositions();
  BuildPotentialTable();
  BuildForceTable();
  WriteLatticeReport();
  const double measure_from_velocities = 0.0;
  RescaleVelocities(measure_from_velocities);
  SetupKShells();
  WriteKSpaceReport();
  CreateEmptyFile(EmptyScaFile);
  StartMeasurementLog();
}

void WriteMenu() {
  static constexpr std::string_view Lines[] = {
      " ",
      "Here you will be given the option to run an",
      "    MD Simulation          [   MD   ]        ",
      "    Calculate g_r          [  g_r   ]        ",
      "    Calculate S_k          [  S_k   ]        ",
      "    Test Parameterized V_r [ V_TEST ]        ",
      "    Test Parameterized F_r [ F_TEST ]        ",
      "    Quench                 [ QUENCH ]        ",
      "    Quit Program           [  EXIT  ]        ",
      " ",
      " Make a selection by typing the characters ",
      " in the brackets.",
      " ",
      " You must select MD before using any other",
      " options.",
      " "};
  for (const std::string_view line : Lines) WriteLine(line);
}

void WriteEnsembleQuestion() {
  WriteLine("This program uses a Velocity Verlet Algorithm");
  WriteLine("to move along a Micro-Canonical Energy Surface.");
  WriteLine(" ");
  WriteLine("This program can perform Constant Volume or Pressure");
  WriteLine("calculations.  Which type of simulation do you want to use?");
  WriteLine("    Constant Volume   [ CONSTV ] ");
  WriteLine("    Constant Pressure [ CONSTP ] ");
}

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameButForCase(std::string_view a, std::string_view b) {
  return std::ranges::equal(a, b, [](char x, char y) { return UpperCase(x) == UpperCase(y); });
}

// The classic reply to an answer that is no keyword stays on the console; a
// scripted session would go on reading its later answers as keywords without
// a word on the terminal, so a note names the keywords, and the one meant
// where only the case differs.
void NoteNoKeyword(const std::string& answer, std::span<const std::string_view> keywords, std::string_view what,
                   std::string_view then) {
  std::string names;
  for (const std::string_view keyword : keywords)
    names += std::string(names.empty() ? "" : keyword == keywords.back() ? " or " : ", ") + std::string(keyword);
  const std::string typed = MessageText(answer);
  const auto meant = std::ranges::find_if(keywords, [&](std::string_view k) { return SameButForCase(k, typed); });
  const std::string hint = meant != keywords.end() ? " (keywords are case sensitive: type " + std::string(*meant) + ")"
                                                   : " (" + names + ")";
  WriteLine(NoMatch);
  WriteNote("note: the answer \"" + typed + "\" is no " + std::string(what) + hint + "; " + std::string(then));
}

// A schedule the run cannot follow: said in a note, and no run is made.
bool RefuseSchedule(std::string_view what, int value, std::string_view rule) {
  WriteNote("note: the " + std::string(what) + " is " + FormatFreeInteger(value) + ": it must be " +
            std::string(rule) + "; no run was made, choose MD or QUENCH again");
  return false;
}

// Interval and count of the measurements, refused before anything in the
// state changes. A count below 1 would make a run without a measurement and
// so without a mean kinetic energy; a negative interval would date the
// measurements before the run's start. An interval of 0 measures the start
// again and again, at time 0.
bool ReadMeasurementSchedule() {
  WriteLine("What is the interval, in steps, between measurements");
  WriteLine("   between measurement of E,KE,PE,Pres                 ");
  const int interval = ReadInteger("an integer number of steps between measurements");
  WriteLine("How many Measurements of E,KE,PE,Pres do you wish to make?");
  const int count = ReadInteger("an integer number of measurements");
  if (count < 1) return RefuseSchedule("number of measurements", count, "positive");
  if (interval < 0) return RefuseSchedule("interval between measurements", interval, "0 or more steps");
  State.MeasureInterval = interval;
  State.NumMeasurements = count;
  return true;
}

void ReadTargetPressure() {
  WriteLine("What is the Pressure in Pascals at which the Simulation ");
  WriteLine("is to maintain itself?");
  const double pascals = ReadReal("a real number for the pressure in Pascals");
  if (pascals != 0.0 && std::abs(pascals) < LeastPlausiblePascals)
    WriteNote("note: the pressure " + FormatFreeReal(pascals) + " Pa is " + MessageReal(pascals / 1e5) +
              " bar, next to nothing for a crystal; the pressure is asked in Pascals (1 bar is 1e5 Pa, 1 atm " +
              "101325 Pa)");
  State.TargetPressure = pascals / State.PressureUnit;
  // A tiny pressure unit (a tiny epsilon) can make a typed pressure overflow.
  if (!std::isfinite(State.TargetPressure))
    Refuse("the pressure " + FormatFreeReal(pascals) + " Pa is not a finite number in reduced units (" +
           MessageReal(State.PressureUnit) + " Pa): give a pressure nearer to the crystal's own");
  const double in_epsilon = State.TargetPressure * SigmaCubed();
  if (std::abs(in_epsilon) > HighestCondensedPressure)
    WriteNote("warning: the pressure " + FormatFreeReal(pascals) + " Pa is " + MessageReal(in_epsilon) +
              " epsilon/sigma^3, beyond the " + MessageReal(HighestCondensedPressure) +
              " of any condensed phase: the flexible box will " + (in_epsilon > 0.0 ? "collapse" : "fly apart") +
              "; the pressure is asked in Pascals");
}

void PrepareSampleFiles() {
  CreateEmptyFile(GrSampleFile);
  CreateEmptyFile(SkSampleFile);
  CreateEmptyFile(XmolFile);
  CreateEmptyFile(ExtxyzFile);
}

// Exactly Y sets the flag, exactly N clears it, anything else keeps it
// (and says so, as "y" or "yes" looks like an answer).
void AskYesNo(std::string_view question, bool& flag) {
  WriteLine(question);
  const std::string answer = ReadText(6, "a Y or N answer");
  if (answer == "Y     ") flag = true;
  else if (answer == "N     ") flag = false;
  else
    WriteNote("note: the answer \"" + MessageText(answer) + "\" to \"" +
              std::string(question.substr(0, question.find(" ( Y or N )"))) + "\" is neither Y nor N: the previous " +
              "choice, " + (flag ? "Y" : "N") + ", is kept");
}

void AskSamplingQuestions() {
  AskYesNo("Do you want to calculate g(r)? ( Y or N )", State.CalcGr);
  AskYesNo("Do you want to calculate S(k)? ( Y or N )", State.CalcSk);
  AskYesNo("Do you want to print the Atom Positions? ( Y or N )", State.PrintPositions);
}

using RunRoutine = void (*)(double&, bool, bool, bool, bool);

void StartRun(RunRoutine run, bool quench, bool constant_pressure) {
  if (quench) {
    StartRunLog({.Quench = true, .ConstantPressure = constant_pressure});
    run(State.MeanKineticEnergy, true, false, false, false);
    RescaleVelocities(State.MeanKineticEnergy);
  } else {
    PrepareSampleFiles();
    AskSamplingQuestions();
    StartRunLog({.ConstantPressure = constant_pressure,
                 .SampleGr = State.CalcGr,
                 .SampleSk = State.CalcSk,
                 .WritePositions = State.PrintPositions});
    run(State.MeanKineticEnergy, false, State.CalcGr, State.CalcSk, State.PrintPositions);
  }
}

void RunSetUpDialog(bool quench) {
  WriteEnsembleQuestion();
  const std::string ensemble = ReadText(6, "the ensemble keyword (CONSTV or CONSTP)");
  if (ensemble == "CONSTV") {
    if (ReadMeasurementSchedule()) StartRun(RunConstantVolume, quench, false);
  } else if (ensemble == "CONSTP") {
    if (!ReadMeasurementSchedule()) return;
    ReadTargetPressure();
    StartRun(RunConstantPressure, quench, true);
  } else {
    NoteNoKeyword(ensemble, EnsembleKeywords, "ensemble keyword", "no run was made, choose MD or QUENCH again");
  }
}

}  // namespace

void MainMenu() {
  SetUpSimulation();
  while (true) {
    WriteMenu();
    const std::string selection = ReadText(6, "a menu keyword");
    if (selection == "MD    ") RunSetUpDialog(false);
    else if (selection == "QUENCH") RunSetUpDialog(true);
    else if (selection == "EXIT  ") return;
    else if (selection == "V_TEST") TestPotential();
    else if (selection == "F_TEST") TestForce();
    else if (selection == "g_r   ") AnalyzeGr(State.NumGrSamples, NumGridIntervals);
    else if (selection == "S_k   ") AnalyzeSk(State.NumSkSamples, State.NumKShells);
    else NoteNoKeyword(selection, MenuKeywords, "menu keyword", "the menu is shown again");
  }
}

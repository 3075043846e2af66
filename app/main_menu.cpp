// The run dialog (time step, temperature), the parameter report, the menu
// loop and the run set-up dialog for MD and QUENCH runs.
#include "app/main_menu.h"

#include <string>
#include <string_view>

#include "analysis/k_shells.h"
#include "analysis/sample_analysis.h"
#include "dynamics/constant_pressure.h"
#include "dynamics/constant_volume.h"
#include "interaction/potential_tables.h"
#include "interaction/test_modes.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/files.h"
#include "io/format.h"
#include "model/velocities.h"
#include "state/simulation_state.h"

namespace {

// The three sampling flags keep their values from one MD run to the next.
struct SamplingFlags {
  bool CalcGr = false;
  bool CalcSk = false;
  bool PrintPositions = false;
};
SamplingFlags Sampling;

const std::string NoMatch = "Your selection did not match one the options given.";

void ReadRunParameters() {
  WriteLine("What is the time step of the simulation?");
  State.TimeStep = ReadReal("a real number for the time step");
  WriteLine("What is the Temperature of Simulation (in Kelvin)?");
  State.Temperature = ReadReal("a real number for the temperature in Kelvin");
  if (State.Temperature < 0.0) {
    WriteLine("Temperature is " + FormatFreeReal(State.Temperature) + " Kelvin: it must be 0 or more");
    StopProgram(ExitRefused);
  }
}

void WriteLatticeReport() {
  const std::string edge = FormatFixed(State.SupercellEdge, 8, 4);
  WriteLine(" ");
  WriteLine("LATTICE PARAMETERS");
  WriteLine("Lattice constant of " + State.PlacementMethod + " Lattice is " +
            FormatFixed(State.SupercellEdge * State.LatticeConstant, 8, 5) + " Anstroms.");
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
  CreateEmptyFile("MD.sca");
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

// Interval and count of the measurements. A count below 1 would make a run
// without a measurement and so without a mean kinetic energy: it is refused
// before anything in the state changes.
bool ReadMeasurementSchedule() {
  WriteLine("What is the interval, in steps, between measurements");
  WriteLine("   between measurement of E,KE,PE,Pres                 ");
  const int interval = ReadInteger("an integer number of steps between measurements");
  WriteLine("How many Measurements of E,KE,PE,Pres do you wish to make?");
  const int count = ReadInteger("an integer number of measurements");
  if (count < 1) {
    WriteLine("The number of measurements is " + FormatFreeInteger(count) + ": it must be positive");
    return false;
  }
  State.MeasureInterval = interval;
  State.NumMeasurements = count;
  return true;
}

void ReadTargetPressure() {
  WriteLine("What is the Pressure in Pascals at which the Simulation ");
  WriteLine("is to maintain itself?");
  State.TargetPressure = ReadReal("a real number for the pressure in Pascals");
  State.TargetPressure = State.TargetPressure / State.PressureUnit;
}

void PrepareSampleFiles() {
  CreateEmptyFile("g_r");
  CreateEmptyFile("S_k");
  CreateEmptyFile("MD.xmol");
}

// Exactly Y sets the flag, exactly N clears it, anything else keeps it.
void AskYesNo(std::string_view question, bool& flag) {
  WriteLine(question);
  const std::string answer = ReadText(6, "a Y or N answer");
  if (answer == "Y     ") flag = true;
  else if (answer == "N     ") flag = false;
}

void AskSamplingQuestions() {
  AskYesNo("Do you want to calculate g(r)? ( Y or N )", Sampling.CalcGr);
  AskYesNo("Do you want to calculate S(k)? ( Y or N )", Sampling.CalcSk);
  AskYesNo("Do you want to print the Atom Positions? ( Y or N )", Sampling.PrintPositions);
}

using RunRoutine = void (*)(double&, bool, bool, bool, bool);

void StartRun(RunRoutine run, bool quench) {
  if (quench) {
    run(State.MeanKineticEnergy, true, false, false, false);
    RescaleVelocities(State.MeanKineticEnergy);
  } else {
    PrepareSampleFiles();
    AskSamplingQuestions();
    run(State.MeanKineticEnergy, false, Sampling.CalcGr, Sampling.CalcSk, Sampling.PrintPositions);
  }
}

void RunSetUpDialog(bool quench) {
  WriteEnsembleQuestion();
  const std::string ensemble = ReadText(6, "the ensemble keyword (CONSTV or CONSTP)");
  if (ensemble == "CONSTV") {
    if (ReadMeasurementSchedule()) StartRun(RunConstantVolume, quench);
  } else if (ensemble == "CONSTP") {
    if (!ReadMeasurementSchedule()) return;
    ReadTargetPressure();
    StartRun(RunConstantPressure, quench);
  } else {
    WriteLine(NoMatch);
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
    else WriteLine(NoMatch);
  }
}

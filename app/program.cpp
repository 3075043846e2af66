// The program's entry: the command line, start stamp, random seed, MD.out
// banner and start block, the system dialog, the main menu, and the finish
// block with the total run time. The dialog itself comes from standard
// input; the command line only chooses the seed or asks for help or the
// version.
#include "app/program.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <span>
#include <string>
#include <string_view>

#include "app/main_menu.h"
#include "app/report_file.h"
#include "app/system_dialog.h"
#include "io/clock.h"
#include "io/console.h"
#include "io/fatal.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/signals.h"
#include "model/random.h"
#include "model/velocities.h"
#include "state/simulation_state.h"
#include "state/version.h"

namespace {

std::string SeedRange() { return std::to_string(LowestSeed) + " to " + std::to_string(HighestSeed); }

// The help text; the seeds and file names come from where they are defined.
std::string Usage() {
  // One statement per line of the text.
  std::string files = "Files written in the working directory: ";
  files += std::string(ReportFile) + " (run report), " + AnswerRecordFile + " (the answers as read,\n";
  files += std::string("a replayable record: argonmd [--seed N] < ") + AnswerRecordFile + "), " + EmptyScaFile +
           " (empty), " + MeasurementLogFile + " (measurement\n";
  files += std::string("log of the session), ") + GrSampleFile + " and " + SkSampleFile + " (binary samples), " +
           GrTableFile + " and " + SkTableFile + " (analysis tables),\n";
  files += std::string(XmolFile) + " (XYZ trajectory) and " + ExtxyzFile + " (the same frames with the cell), " +
           ProgramPotentialFile + ", " + ExactPotentialFile + ",\n";
  files += std::string(ProgramForceFile) + ", " + ExactForceFile + " (potential tests).\n";
  return "Usage: argonmd [--seed N] [--help | --version]\n"
         "\n"
         "Molecular dynamics of a Lennard-Jones crystal (argon) in a periodic box.\n"
         "argonmd reads its answers from standard input, one answer per line, in this order:\n"
         "  cells per edge, lattice shape (FCC, BCC or SC), density (cm**-3), sigma (Angstrom),\n"
         "  epsilon (Kelvin), mass (atomic mass units), time step (reduced), temperature (Kelvin),\n"
         "  then menu keywords: MD or QUENCH (followed by CONSTV or CONSTP, the interval between\n"
         "  measurements, the number of measurements, for CONSTP the pressure in Pascals, and for MD\n"
         "  three Y/N answers: sample g(r), sample S(k), write atom positions), g_r, S_k, V_TEST,\n"
         "  F_TEST, and EXIT to quit.\n"
         "\n"
         "--seed N (or --seed=N) starts the random numbers of the thermal start from N\n(" +
         SeedRange() + ") instead of " + std::to_string(ClassicSeed) +
         ", for independent replicas of a run.\n"
         "\n" +
         files +
         "\n"
         "Example of a scripted run:\n"
         "  printf '3\\nFCC\\n2.12e22\\n3.405\\n119.8\\n39.948\\n0.001\\n120\\nMD\\nCONSTV\\n10\\n10\\nY\\nY\\nN\\ng_r\\nEXIT\\n' | argonmd\n";
}

enum class Action { Run, Help, Version, Refused };

struct CommandLine {
  Action action = Action::Run;
  std::int32_t seed = ClassicSeed;
};

// A command line the program cannot use: one line, and status 2 from the
// caller (not io/fatal's Refuse, whose status 1 is for values of a run).
Action RefuseArgument(std::string_view message) {
  WriteNote(message);
  return Action::Refused;
}

// A file name as a shell reads it back: quoted unless it is plain.
std::string ShellWord(std::string_view name) {
  const bool plain = name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789._/+-") ==
                     std::string_view::npos;
  if (plain) return std::string(name);
  std::string quoted = "'";
  for (const char c : name) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

Action RefuseUnknown(std::string_view argument) {
  RefuseArgument("unknown argument '" + std::string(argument) + "'");
  if (argument == "-seed" || argument.starts_with("-seed="))
    WriteNote("the seed is given as --seed N (or --seed=N)");
  // The commonest slip: the answer file named where it should be redirected.
  if (!argument.empty() && argument.front() != '-' && FileExists(std::string(argument)))
    WriteNote("the answers are read from standard input: argonmd < " + ShellWord(argument));
  std::cerr << Usage();
  return Action::Refused;
}

// Reads the value of --seed and checks, by drawing ahead as far as the
// largest thermal start would, that the generator can use it: a seed
// refused here would otherwise end the run with a logarithm of zero after
// files were written.
Action ReadSeed(std::string_view text, std::int32_t& seed) {
  long long value = 0;
  const char* const end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || stop != end || (error != std::errc() && error != std::errc::result_out_of_range))
    return RefuseArgument("--seed needs a whole number from " + SeedRange() + ", not '" + std::string(text) + "'");
  if (error == std::errc::result_out_of_range || value < LowestSeed || value > HighestSeed)
    return RefuseArgument("seed " + std::string(text) + " is outside " + SeedRange() +
                          ", the states the random number generator can start from; choose a seed in that range");
  seed = static_cast<std::int32_t>(value);
  const int most_draws = ThermalStartDraws(MaxAtoms);
  if (const int draw = FirstDrawReachingZero(seed, most_draws); draw > 0)
    return RefuseArgument("seed " + std::string(text) +
                          " cannot be used: the random number generator reaches its zero state at draw " +
                          std::to_string(draw) + " of the " + std::to_string(most_draws) +
                          " a thermal start may take, and the normal deviates would take the logarithm of zero; "
                          "choose another seed");
  return Action::Run;
}

// [--seed N] [--help | --version], in any order. Every argument is read, so
// that a wrong one is named wherever it stands; then help wins over the
// version, and either over a run.
CommandLine ReadCommandLine(std::span<char* const> arguments) {
  CommandLine line;
  bool help = false;
  bool version = false;
  for (std::size_t at = 0; at < arguments.size() && line.action != Action::Refused; ++at) {
    const std::string_view argument = arguments[at];
    if (argument == "--seed" && at + 1 < arguments.size())
      line.action = ReadSeed(arguments[++at], line.seed);
    else if (argument.starts_with("--seed="))  // the form many programs take
      line.action = ReadSeed(argument.substr(std::string_view("--seed=").size()), line.seed);
    else if (argument == "--seed")
      line.action = RefuseArgument("--seed needs a number after it, a whole number from " + SeedRange());
    else if (argument == "--help")
      help = true;
    else if (argument == "--version")
      version = true;
    else
      line.action = RefuseUnknown(argument);
  }
  if (line.action == Action::Refused) return line;
  if (help) line.action = Action::Help;
  else if (version) line.action = Action::Version;
  return line;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  InstallSignalHandlers();
  // argv[0] is the program's name; a caller may pass none at all.
  const std::span<char* const> arguments(argv, argc > 0 ? static_cast<std::size_t>(argc) : 0);
  const CommandLine line = ReadCommandLine(arguments.empty() ? arguments : arguments.subspan(1));
  switch (line.action) {
    case Action::Refused:
      return ExitInputOutput;
    case Action::Help:
      std::cout << Usage();
      FlushConsole();
      return 0;
    case Action::Version:
      std::cout << "argonmd " << ProgramVersion << '\n';
      FlushConsole();
      return 0;
    case Action::Run:
      break;
  }
  if (LockWorkingFolder()) RemoveLeftoverTemporaries();

  const ClockReading start = ReadClock();
  SeedRandNum(line.seed);
  WriteReportStart(start);
  StartAnswerRecord(AnswerRecordFile);
  DefineSystem();
  MainMenu();
  const ClockReading end = ReadClock();
  WriteReportFinish(end, TotalRunTime(start, end));
  FlushConsole();
  return 0;
}

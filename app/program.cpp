// The program's entry: start stamp, random seed, MD.out banner and start
// block, the system dialog, the main menu, and the finish block with the
// total run time. The console dialog takes no command line; --help and
// --version are the only arguments understood.
#include "app/program.h"

#include <iostream>
#include <string_view>

#include "app/main_menu.h"
#include "app/report_file.h"
#include "app/system_dialog.h"
#include "io/clock.h"
#include "io/console.h"
#include "io/fatal.h"
#include "model/random.h"

#ifndef ARGONMD_VERSION
#define ARGONMD_VERSION "unknown"
#endif

namespace {

constexpr std::string_view Usage =
    "Usage: argonmd [--help | --version]\n"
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
    "Files written in the working directory: MD.out (run report), MD.answers (the answers as read,\n"
    "a replayable record: argonmd < MD.answers), MD.sca (empty), MD.thermo\n"
    "(measurement log), g_r and S_k (binary samples), OUTPUT_g_r and OUTPUT_S_k (analysis tables),\n"
    "MD.xmol (XYZ trajectory), ProgramV_r, ExactV_r, ProgramF_r, ExactF_r (potential tests).\n"
    "\n"
    "Example of a scripted run:\n"
    "  printf '3\\nFCC\\n2.12e22\\n3.405\\n119.8\\n39.948\\n0.001\\n120\\nMD\\nCONSTV\\n10\\n10\\nY\\nY\\nN\\ng_r\\nEXIT\\n' | argonmd\n";

// Returns true when the arguments were handled and the program should end.
bool HandleArguments(int argc, char** argv, int& status) {
  if (argc <= 1) return false;
  const std::string_view argument = argv[1];
  if (argc == 2 && argument == "--help") {
    std::cout << Usage;
    status = 0;
  } else if (argc == 2 && argument == "--version") {
    std::cout << "argonmd " << ARGONMD_VERSION << '\n';
    status = 0;
  } else {
    std::cerr << "argonmd: unknown argument '" << argument << "'\n" << Usage;
    status = ExitInputOutput;
  }
  return true;
}

}  // namespace

int RunProgram(int argc, char** argv) {
  int status = 0;
  if (HandleArguments(argc, argv, status)) return status;

  const ClockReading start = ReadClock();
  SeedRandNum();
  WriteReportStart(start);
  StartAnswerRecord(AnswerRecordFile);
  DefineSystem();
  MainMenu();
  const ClockReading end = ReadClock();
  WriteReportFinish(end, TotalRunTime(StampOf(start), StampOf(end)));
  FlushConsole();
  return 0;
}

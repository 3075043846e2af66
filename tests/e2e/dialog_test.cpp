// The dialogs as a scripted user meets them: refusals, input errors and the
// menu rules, checked on the console output and the files left behind.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <regex>
#include <sstream>
#include <vector>

#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Returns what follows the last line break, after leaving out one trailing newline. For "a\nb\n"
// the end is 3, the newline before it is at 1, and the result is "b". Text without a newline comes
// back whole, and empty text gives an empty string.
std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
  // The backward search starts one before the end, so an empty last line is found as such: "a\n\n"
  // gives "" and not "a". An end of 0 must be caught first, because 0 - 1 on an unsigned size
  // wraps round to the largest value.
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

// Numbers masked, so that two sessions that differ only in their values
// compare equal line for line.
std::string WithoutNumbers(const std::string& text) {
  // The blanks before a number go with it, since a right-aligned value changes its padding with
  // its length: "T =  -1.50E+02 K" and "T = 3.2 K" both become "T =# K". An asterisk counts as a
  // digit, so a field filled with asterisks is masked like a number. Two numbers side by side
  // still give "##", so a missing column shows up.
  return std::regex_replace(text, std::regex(" *[-+.]?[0-9*][-+0-9.*E]*"), "#");
}

// Every message of the program's own: one "argonmd:" line on standard error
// per event, standard output as the classic dialog writes it. A stop leaves
// the console at the prompt it refused (or at the classic text that the
// dialog itself prints); a session that goes on prints the same console as
// a plausible twin session, numbers aside.
struct Message {
  // Also the last part of the test's name in GoogleTest, so it must be unique in the table and
  // made of letters and digits.
  const char* name;
  // One answer a line, each ended by a newline. The program reads nothing else, so a script that
  // ends too early is itself a tested case, with status 2.
  std::string answers;
  // 0 for a session that runs to EXIT, 1 for a value that was read but refused, 2 for input that
  // ended where an answer was expected. Whether it is 0 also decides which of the last two fields
  // the test looks at.
  int status;
  // A dot does not match a line break in this regular expression grammar, so ".*" stays within one
  // message. An additional line on standard error therefore fails the match, and so does a missing
  // one.
  const char* stderr_lines;     // regular expression for the whole of standard error
  // Matched against the whole last line, so parentheses, asterisks and question marks of a prompt
  // must be escaped. It is ignored when the status is 0.
  const char* last_line = "";   // of standard output, for a stop (regular expression)
  // Must lead through the same prompts, menu rounds and tables as the answers, because the two
  // consoles are compared with nothing but the numbers masked. It is ignored when the status is
  // not 0; a row with status 0 that left it empty would be compared with a program given no input.
  std::string twin_answers = "";  // for a session that goes on
};

// GoogleTest finds this overload by argument-dependent lookup and uses it when it prints the
// parameter, so a failure shows the case's name instead of the bytes of the struct.
void PrintTo(const Message& message, std::ostream* out) { *out << message.name; }

class Messages : public testing::TestWithParam<Message> {};

// Runs one row of the table in a fresh directory and checks four things: the exit status, the
// whole of standard error, the absence of program messages on standard output, and the report
// file. After that a stop is judged by its last console line and a completed session by a second
// run with the twin answers.
TEST_P(Messages, GoToStandardErrorAndLeaveStandardOutputAsItIs) {
  const Message& message = GetParam();
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), message.answers);
  EXPECT_EQ(result.ExitStatus, message.status);
  EXPECT_TRUE(std::regex_match(result.Stderr, std::regex(message.stderr_lines))) << result.Stderr;
  // Guards the separation of the two streams: a message printed to the console by mistake would
  // carry the program's name there.
  EXPECT_EQ(result.Stdout.find("argonmd"), std::string::npos);
  const std::string report = ReadWholeFile(work.path() / "MD.out");
  EXPECT_NE(report.find(" MD Started: "), std::string::npos);
  // The start line is expected even for a session refused at its first answer, while the finish
  // line must be there exactly when the status is 0. A stop that still wrote the finish line would
  // fail here just as a completed session without one.
  EXPECT_EQ(report.find(" MD Finished: ") != std::string::npos, message.status == 0);
  if (message.status != 0) {
    // A stop has no twin, so the end of its console is what shows how far the dialog came. The
    // failure message prints the complete console, since the last line alone rarely explains a
    // mismatch.
    EXPECT_TRUE(std::regex_match(LastLine(result.Stdout), std::regex(message.last_line))) << result.Stdout;
  } else {
    // The twin gets a directory of its own. In the first one it would meet the files of the
    // session just run, and those can change what the program says, as the NoSamples test shows.
    ScratchDirectory twin_work;
    const ProgramResult twin = RunProgramIn(twin_work.path(), message.twin_answers);
    // A twin that draws a note or warning itself is no plausible session, and comparing with it
    // would prove little. This catches a badly chosen twin when a row is added.
    EXPECT_EQ(twin.Stderr, "");
    EXPECT_EQ(WithoutNumbers(result.Stdout), WithoutNumbers(twin.Stdout));
  }
}

// The prompts are written as regular expressions because they serve as last_line. The table keeps
// pointers from c_str(), which stay valid because these strings are constants at namespace scope
// and are not changed.
const std::string DensityPrompt = "What is the density in the system \\( in terms of cm\\*\\*\\(-3\\) \\?";
const std::string TemperaturePrompt = "What is the Temperature of Simulation \\(in Kelvin\\)\\?";
// Takes the time step and the temperature as text, so that spellings such as "120,5 K", "-0.002"
// or "1.7e308" reach the program exactly as typed. The result ends at the menu; a row that goes on
// appends its own keywords.
const std::string RunOf(const std::string& step, const std::string& temperature) {
  return ArgonSystem + step + "\n" + temperature + "\n";
}

// Rows with status 1 give a last line, rows with status 0 a twin, and rows with status 2 end at
// the menu, whose last line is a single blank. Numbers in the patterns follow from the answers.
// With 4, 2 and 1 atoms per cell, FCC has 108 atoms at 3 cells and 256 at 4, BCC 128 at 4, SC 125
// at 5, hence the limits named for 200 atoms. With 0.0009177 as 10 fs, a time step of 0.002 is
// 21.79 fs and is warned about, while 0.0015 is 16.34 fs and is not.
INSTANTIATE_TEST_SUITE_P(
    Table, Messages,
    testing::Values(
        Message{"LowerCaseShape", "3\nfcc\n2.12e22\n", 1,
                "argonmd: the lattice shape \"fcc\" is not FCC, BCC or SC: type one of them in capitals\n",
                "Variable PlacementMethod has unacceptable value"},
        Message{"LongShape", "3\nFCCX\n2.12e22\n", 1, "argonmd: the lattice shape \"FCCX\" is not FCC.*\n",
                "Variable PlacementMethod has unacceptable value"},
        // An answer is quoted printable: an escape sequence reaches no terminal.
        Message{"EscapeSequenceForTheShape", "3\n\x1b[2J\n2.12e22\n", 1,
                "argonmd: the lattice shape \"\\?\\[2J\" is not FCC, BCC or SC: type one of them in capitals\n",
                "Variable PlacementMethod has unacceptable value"},
        Message{"TooManyAtoms", "4\nFCC\n2.12e22\n", 1,
                "argonmd: lattice FCC with 4 cells per edge has more than 200 atoms.*"
                "\\(FCC up to 3, BCC up to 4, SC up to 5\\)\n",
                DensityPrompt.c_str()},
        Message{"HugeCellCount", "2000000000\nSC\n2.12e22\n", 1,
                "argonmd: lattice SC with 2000000000 cells per edge has more than 200 atoms.*\n", DensityPrompt.c_str()},
        Message{"NoCells", "0\n", 1, "argonmd: the number of unit cells per edge is 0: it must be at least 1\n",
                "How many unit cells are along each edge of Supercell\\?"},
        Message{"NegativeDensity", "3\nFCC\n-1\n", 1, "argonmd: the density is -1 cm\\*\\*\\(-3\\): it must be positive.*\n",
                DensityPrompt.c_str()},
        // A nonzero number below the double range reads as 0, as it always has, with a note.
        Message{"DensityBelowTheDoubleRange", "3\nFCC\n1e-400\n", 1,
                "argonmd: note: the answer \"1e-400\" is below the smallest double \\(about 4.9e-324\\) and is read "
                "as 0\nargonmd: the density is 0 cm\\*\\*\\(-3\\): it must be positive.*\n",
                DensityPrompt.c_str()},
        // "3 FCC": the shape beside the cells is ignored, and the density is read as the shape.
        Message{"ShapeBesideTheCells", "3 FCC\n2.12e22\n3.405\n", 1,
                "argonmd: the lattice shape \"2.12\" is not FCC, BCC or SC: type one of them in capitals \\(the "
                "shape FCC stands beside the number of cells, where the rest of a line is ignored: one answer a "
                "line\\)\n",
                "Variable PlacementMethod has unacceptable value"},
        Message{"ZeroSigma", "3\nFCC\n2.12e22\n0\n", 1, "argonmd: sigma is 0 Angstrom: it must be positive.*\n",
                "What is sigma for the LJ potential\\?"},
        Message{"SigmaWithoutGrid", "3\nFCC\n2.12e22\n15\n", 1,
                "argonmd: sigma is 15 Angstrom: 0.6 sigma must be below the cut-off, half the supercell edge "
                "\\(8.603 Angstrom\\).*\n",
                "What is sigma for the LJ potential\\?"},
        Message{"SigmaBelowTheDoubleRange", "3\nFCC\n2.12e22\n1e-30\n", 1,
                "argonmd: sigma is 1e-30 Angstrom: .*below the range of a double.*\n",
                "What is sigma for the LJ potential\\?"},
        Message{"ZeroEpsilon", "3\nFCC\n2.12e22\n3.405\n0\n", 1, "argonmd: epsilon is 0 K: it must be positive.*\n",
                "What is the value of epsilon in LJ potential \\(in Kelvin\\) \\?"},
        Message{"EpsilonWithoutEnergyUnit", ArgonSystem.substr(0, ArgonSystem.find("119.8")) + "1e-318\n39.948\n", 1,
                "argonmd: epsilon 1e-318 K gives an energy unit of 0 J, which the program cannot compute with.*\n",
                "What is the mass of the particle\\? \\(Atomic Units\\)"},
        Message{"NegativeMass", "3\nFCC\n2.12e22\n3.405\n119.8\n-4\n", 1,
                "argonmd: the mass is -4 u: it must be positive.*\n",
                "What is the mass of the particle\\? \\(Atomic Units\\)"},
        Message{"MassWithoutMassUnit", "3\nFCC\n2.12e22\n3.405\n119.8\n1e-310\n", 1,
                "argonmd: mass 1e-310 u gives a mass unit of 0 kg.*\n",
                "What is the mass of the particle\\? \\(Atomic Units\\)"},
        // A negative temperature that is one in degrees Celsius is shown in Kelvin.
        Message{"NegativeTemperature", RunOf("0.001", "-5"), 1,
                "argonmd: the temperature is -5 K: it must be 0 or more \\(the temperature is asked in Kelvin: "
                "-5 degrees Celsius is 268.15 K\\)\n", TemperaturePrompt.c_str()},
        Message{"BelowAbsoluteZeroInCelsiusToo", RunOf("0.001", "-300"), 1,
                "argonmd: the temperature is -300 K: it must be 0 or more\n", TemperaturePrompt.c_str()},
        Message{"TemperatureBeyondTheDoubleRange", RunOf("0.001", "1.7e308"), 1,
                "argonmd: the temperature 1.7e\\+308 K makes the starting kinetic energy overflow.*\n",
                TemperaturePrompt.c_str()},
        Message{"TemperatureWithoutFinitePressure", RunOf("1e-300", "1e305"), 1,
                "argonmd: the temperature 1e\\+305 K makes the starting kinetic pressure overflow.*\n",
                TemperaturePrompt.c_str()},
        Message{"TimeStepWithoutFiniteStep", RunOf("1e200", "120"), 1,
                "argonmd: the time step 1e\\+200 makes the first step overflow.*\\(0.0009177 is 10 fs here\\)\n",
                TemperaturePrompt.c_str()},
        Message{"AtomsMeetBelowTheTable", RunOf("0.05", "120") + "MD\nCONSTV\n10\n20\nN\nN\nN\nEXIT\n", 1,
                "argonmd: warning: the time step 0.05 is 544.8 fs, above 20 fs.*\n"
                "argonmd: two atoms came closer than 0.6 sigma .*: the time step is probably too large.*\n",
                "\\( r - r_min \\) / Delta_r= -[0-9.]+"},
        Message{"LatticePackedBelowTheTable",
                "3\nFCC\n2e23\n3.405\n119.8\n39.948\n0.001\n120\nMD\nCONSTV\n1\n1\nN\nN\nN\nEXIT\n", 1,
                "argonmd: warning: the reduced density rho sigma\\^3 is 7.896, outside the condensed phases .*\n"
                "argonmd: two atoms are closer than 0.6 sigma .*before the run's first time step: the density and "
                "sigma pack the atoms too closely; choose a lower density or a smaller sigma\n",
                "\\( r - r_min \\) / Delta_r= -[0-9.]+"},
        // 100 kbar squeezes the box of the argon crystal until atoms meet.
        Message{"CrystalSqueezedAtConstantPressure", RunOf("0.001", "120") + "MD\nCONSTP\n10\n50\n1e10\nN\nN\nN\n", 1,
                "argonmd: two atoms came closer than 0.6 sigma .*: the time step is probably too large, or the "
                "pressure of 1e\\+10 Pa \\(238.7 epsilon/sigma\\^3\\) squeezed the box until atoms met; choose a "
                "smaller time step or pressure\n",
                "\\( r - r_min \\) / Delta_r= -[0-9.]+"},
        // 1e14 Pa inverts the box within the first step: a squeeze, not a liquid's deformation.
        Message{"PressureBeyondAnyCondensedPhaseTurnsTheBoxInsideOut",
                RunOf("0.001", "120") + "MD\nCONSTP\n1\n20\n1e14\nN\nN\nN\nEXIT\n", 1,
                "argonmd: warning: the pressure 1e\\+14 Pa is 2.387e\\+06 epsilon/sigma\\^3, beyond the 1000 of any "
                "condensed phase: the flexible box will collapse; the pressure is asked in Pascals\n"
                "argonmd: a pair distance of [0-9.]+ supercell edges is beyond twice the cut-off in a box turned "
                "inside out \\(its volume -[0-9.]+ times the reference\\): the pressure of 1e\\+14 Pa \\(2.387e\\+06 "
                "epsilon/sigma\\^3\\) squeezed the box past zero within a step; choose a smaller pressure\n",
                "\\( r - r_min \\) / Delta_r= [0-9.]+"},
        Message{"LiquidBoxDeformsAtConstantPressure",
                "3\nFCC\n1.2e22\n3.405\n119.8\n39.948\n0.001\n200\nMD\nCONSTP\n10\n200\n1e5\nN\nN\nN\nEXIT\n", 1,
                "argonmd: a pair distance of [0-9.]+ supercell edges is beyond twice the cut-off: the box grew or "
                "deformed.*liquid or gas.*constant pressure suits crystals.*\n",
                "\\( r - r_min \\) / Delta_r= [0-9.]+"},
        Message{"LowerCaseYesAndYesKeepThePreviousChoice", ArgonStart + "MD\nCONSTV\n1\n2\ny\nyes\nN\nEXIT\n", 0,
                "argonmd: note: the answer \"y\" to \"Do you want to calculate g\\(r\\)\\?\" is neither Y nor N: "
                "the previous choice, N, is kept\n"
                "argonmd: note: the answer \"yes\" to \"Do you want to calculate S\\(k\\)\\?\" .*, N, is kept\n",
                "", ArgonStart + "MD\nCONSTV\n1\n2\nN\nN\nN\nEXIT\n"},
        Message{"ControlBytesForAYesNoAnswer", ArgonStart + "MD\nCONSTV\n1\n2\n\x1b[1m\nN\n\x07\x7f\nEXIT\n", 0,
                "argonmd: note: the answer \"\\?\\[1m\" to \"Do you want to calculate g\\(r\\)\\?\" is neither Y nor N: "
                "the previous choice, N, is kept\n"
                "argonmd: note: the answer \"\\?\\?\" to \"Do you want to print the Atom Positions\\?\" .*, N, is kept\n",
                "", ArgonStart + "MD\nCONSTV\n1\n2\nN\nN\nN\nEXIT\n"},
        Message{"DensityInGramsPerCubicCentimetre", "3\nFCC\n1.4\n3.405\n119.8\n39.948\n0.001\n120\nEXIT\n", 0,
                "argonmd: warning: the reduced density rho sigma\\^3 is 5.527e-23, outside the condensed phases .*"
                "not in g/cm\\*\\*3\n"
                "argonmd: warning: the time step 0.001 is 2.696e\\+08 fs.*\n",
                "", ArgonStart + "EXIT\n"},
        // An answer in another unit is named with the unit it is asked in.
        Message{"SigmaInNanometres", "3\nFCC\n2.12e22\n0.3405\n119.8\n39.948\n0.001\n120\nEXIT\n", 0,
                "argonmd: warning: the reduced density .* is 0.0008369, .*; sigma 0.3405 is asked in Angstrom "
                "\\(argon: 3.405\\), not in nm or m\n", "", ArgonStart + "EXIT\n"},
        Message{"EpsilonInKilojoulesPerMole", "3\nFCC\n2.12e22\n3.405\n0.996\n39.948\n0.0001\n12\nEXIT\n", 0,
                "argonmd: warning: epsilon 0.996 K is below 5 K, less than any atom's; epsilon is asked in Kelvin, as "
                "epsilon / k_B \\(argon: 119.8\\), not in J, eV or kJ/mol\n"
                "argonmd: warning: the temperature 12 K is above 10 epsilon .*\n", "", ArgonStart + "EXIT\n"},
        Message{"MassInKilograms", "3\nFCC\n2.12e22\n3.405\n119.8\n6.63e-26\n0.001\n120\nEXIT\n", 0,
                "argonmd: warning: the mass 6.63e-26 u is below 1 u, less than any atom's; the mass is asked in "
                "atomic mass units, or g/mol \\(argon: 39.948\\), not in kg or g\n",
                "", ArgonStart + "EXIT\n"},
        Message{"DenseBeyondAnySolid", "3\nFCC\n2.12e23\n3.405\n119.8\n39.948\n0.0001\n120\nEXIT\n", 0,
                "argonmd: warning: the reduced density rho sigma\\^3 is 8.369, outside the condensed phases .*\n",
                "", ArgonStart + "EXIT\n"},
        // Half the box of two FCC cells is 1.68 sigma, inside the third neighbour shell; one BCC cell's
        // nearest neighbours (0.87 edges) lie beyond half its box.
        Message{"FewCellsCutWithinTheNeighbourShells", "2\nFCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n120\nEXIT\n", 0,
                "argonmd: warning: the cut-off, half the box edge, is 1.684 sigma, below 2 sigma: the tail "
                "correction, which takes g\\(r\\) = 1 beyond it, is a poor estimate there; more unit cells per edge "
                "give a longer cut-off\n",
                "", ArgonStart + "EXIT\n"},
        Message{"OneCellHasNoNeighbourWithinTheCutoff", "1\nBCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n120\nEXIT\n",
                0,
                "argonmd: warning: the cut-off, half the box edge, is 0.6685 sigma, below 2 sigma: no neighbour of "
                "the lattice lies within it, so the lattice's energy and pressure are the tail correction's alone; "
                "more unit cells per edge give a longer cut-off\n",
                "", "4\nBCC\n2.12e22\n3.405\n119.8\n39.948\n0.001\n120\nEXIT\n"},
        Message{"LongTimeStep", RunOf("0.002", "120") + "EXIT\n", 0,
                "argonmd: warning: the time step 0.002 is 21.79 fs, above 20 fs: atoms may meet closer than the "
                "potential table reaches \\(0.0009177 is 10 fs here\\)\n",
                "", ArgonStart + "EXIT\n"},
        // Backward steps are as long as their magnitude: 21.79 fs warned, 16.34 fs not.
        Message{"LongBackwardTimeStep", RunOf("-0.002", "120") + "EXIT\n", 0,
                "argonmd: warning: the time step -0.002 is -21.79 fs, beyond -20 fs: atoms may meet closer than the "
                "potential table reaches \\(0.0009177 is 10 fs here\\)\n",
                "", ArgonStart + "EXIT\n"},
        // As a Windows editor saves text: the mark is no part of the first answer.
        Message{"ByteOrderMarkBeforeTheFirstAnswer", "\xEF\xBB\xBF" + ArgonStart + "EXIT\n", 0,
                "argonmd: note: the input begins with a UTF-8 byte-order mark \\(as some editors save text\\); it "
                "is skipped\n",
                "", ArgonStart + "EXIT\n"},
        // A decimal comma: the answer is the whole number before it, as the classic dialog reads it,
        // with a note; a comma before anything but a digit ends an answer without one.
        Message{"DecimalCommaInTheTemperature", RunOf("0.001", "120,5 K") + "EXIT\n", 0,
                "argonmd: note: the answer \"120,5\" is read as 120: a comma ends an answer and the rest of its "
                "line is ignored \\(a decimal needs a point: 120.5\\)\n",
                "", ArgonStart + "EXIT\n"},
        Message{"CommaBeforeAWord", ArgonStart + "MD,CONSTV\nCONSTV\n10\n2\nN\nN\nN\nEXIT\n", 0, "", "",
                ArgonStart + "MD\nCONSTV\n10\n2\nN\nN\nN\nEXIT\n"},
        Message{"ZeroTimeStep", RunOf("0", "120") + "EXIT\n", 0,
                "argonmd: warning: the time step is 0: the atoms will not move, and every measurement repeats the "
                "start \\(0.0009177 is 10 fs here\\)\n",
                "", ArgonStart + "EXIT\n"},
        Message{"TimeStepInSeconds", RunOf("1e-14", "120") + "EXIT\n", 0,
                "argonmd: warning: the time step 1e-14 is 1.09e-10 fs, below a millionth of the Lennard-Jones time "
                "sigma sqrt\\(m / epsilon\\) \\(2.156 ps here\\): the atoms will hardly move; the time step is "
                "asked in reduced units \\(0.0009177 is 10 fs here\\), not in seconds\n",
                "", ArgonStart + "EXIT\n"},
        Message{"PressureInBar", ArgonStart + "QUENCH\nCONSTP\n1\n2\n1\nEXIT\n", 0,
                "argonmd: note: the pressure 1 Pa is 1e-05 bar, next to nothing for a crystal; the pressure is asked "
                "in Pascals \\(1 bar is 1e5 Pa, 1 atm 101325 Pa\\)\n",
                "", ArgonStart + "QUENCH\nCONSTP\n1\n2\n1e5\nEXIT\n"},
        Message{"ShortBackwardTimeStep", RunOf("-0.0015", "120") + "EXIT\n", 0, "", "", ArgonStart + "EXIT\n"},
        // A keyword the menu or the ensemble question does not know is named on the terminal, so that a
        // script whose later answers are read as keywords does not end without a word.
        Message{"LowerCaseMenuKeyword", ArgonStart + "md\n", 2,
                "argonmd: note: the answer \"md\" is no menu keyword \\(keywords are case sensitive: type MD\\); "
                "the menu is shown again\n"
                "argonmd: input error: expected a menu keyword, but the input ended\n",
                " "},
        Message{"LowerCaseEnsemble", ArgonStart + "QUENCH\nconstp\n", 2,
                "argonmd: note: the answer \"constp\" is no ensemble keyword \\(keywords are case sensitive: type "
                "CONSTP\\); no run was made, choose MD or QUENCH again\n"
                "argonmd: input error: expected a menu keyword, but the input ended\n",
                " "},
        // The schedule before the ensemble: each answer is refused where it is read.
        Message{"ScheduleBeforeTheEnsemble", ArgonStart + "MD\n10\nCONSTV\n", 2,
                "argonmd: note: the answer \"10\" is no ensemble keyword \\(CONSTV or CONSTP\\); no run was made, "
                "choose MD or QUENCH again\n"
                "argonmd: note: the answer \"CONSTV\" is no menu keyword \\(MD, .* or EXIT\\); the menu is shown "
                "again\n"
                "argonmd: input error: expected a menu keyword, but the input ended\n",
                " "},
        Message{"HotterThanAnyCondensedPhase", RunOf("0.001", "1200") + "EXIT\n", 0,
                "argonmd: warning: the temperature 1200 K is above 10 epsilon \\(1198 K\\), far above any condensed "
                "phase\n",
                "", ArgonStart + "EXIT\n"}),
    [](const auto& test) { return std::string(test.param.name); });

// The reply "There are no g(r) samples: first make an MD run ..." stays; a note
// says why where the folder or the session shows that the samples were there.
TEST(NoSamples, ANoteSaysWhereAQuenchOrAnEarlierProgramLeftThem) {
  // Three sessions share this directory on purpose, and their order matters: the first leaves
  // sample files, the second finds them without having made a run, and the third replaces them and
  // then loses them to a quench.
  ScratchDirectory work;
  const std::string sampled_run = ArgonStart + "MD\nCONSTV\n10\n5\nY\nY\nN\n";
  // Asserted rather than expected, because without the sample files of this session the notes
  // checked below would have no cause.
  ASSERT_EQ(RunProgramIn(work.path(), sampled_run + "EXIT\n").ExitStatus, 0);
  // As after a program cut short: its samples stay in g_r and S_k, unread by the next session.
  const ProgramResult later = RunProgramIn(work.path(), ArgonStart + "g_r\nS_k\nEXIT\n");
  EXPECT_EQ(later.ExitStatus, 0);
  // The reply stays on standard output in its old wording; the explanation is an addition on
  // standard error, which the next check compares in full.
  EXPECT_NE(later.Stdout.find("There are no g(r) samples"), std::string::npos);
  // Two analyses were asked for, so two notes come, in the order of the keywords. The comparison
  // is exact, so a change of wording in the program has to be made here too.
  EXPECT_EQ(later.Stderr,
            "argonmd: note: g_r holds samples of an earlier program's run, which an analysis does not read: it "
            "reads the samples of this session's latest MD run\n"
            "argonmd: note: S_k holds samples of an earlier program's run, which an analysis does not read: it "
            "reads the samples of this session's latest MD run\n");
  // The first g_r analysis has five samples and writes OUTPUT_g_r without a note. The quench then
  // empties g_r, so the second analysis finds nothing to read, while the output of the first is
  // still in the folder and could be taken for a new result.
  const ProgramResult quenched = RunProgramIn(work.path(), sampled_run + "g_r\nQUENCH\nCONSTV\n10\n5\ng_r\nEXIT\n");
  EXPECT_EQ(quenched.ExitStatus, 0);
  // Both notes belong to the second analysis: one says where the samples went, the other that the
  // output file is old. Any note from the first analysis would make this comparison fail.
  EXPECT_EQ(quenched.Stderr,
            "argonmd: note: the latest run, a QUENCH, samples nothing and emptied g_r: the samples of an MD run "
            "before it are gone\nargonmd: note: OUTPUT_g_r is left as an earlier analysis wrote it\n");
}

// The classic table prints an error of 0 for a single sample, as if it were exact.
TEST(OneSample, TheTableIsNotedToCarryNoError) {
  // The schedule is 10 steps and 1 measurement with g(r) sampling switched on, which leaves a
  // single sample for the analysis.
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "MD\nCONSTV\n10\n1\nY\nN\nN\ng_r\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr,
            "argonmd: note: OUTPUT_g_r is the mean of one sample: its errors (0) and correlation times say nothing; "
            "measure more than once\n");
  // The note does not replace the result: the table is still written, and the session ends with
  // status 0.
  EXPECT_TRUE(fs::exists(work.path() / "OUTPUT_g_r"));
}

// A wrong shape is not refused where it is read. The density prompt comes first, so the script has
// to supply a density as well, or the input would end before the message under test.
TEST(Dialog, UnacceptableShapeStillAsksForTheDensity) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), "3\nHCP\n2.12e22\n");
  // Compares the complete console, so it also proves that nothing is printed after the refusal.
  // The prompts follow one another directly because scripted answers are not echoed.
  EXPECT_EQ(result.Stdout,
            "How many unit cells are along each edge of Supercell?\nWhat is the initial lattice shape?\n"
            " FCC BCC SC\nWhat is the density in the system ( in terms of cm**(-3) ?\n"
            "Variable PlacementMethod has unacceptable value\n");
}

struct InputError {
  const char* name;
  // Stops at the answer under test, or just before it where the input is meant to end.
  std::string answers;
  // Searched for within standard error, not matched against all of it, so a row can quote just the
  // part it is about. Patterns that continue to "\n" also fix the end of the line, which is how a
  // row shows that no hint was added, as for "1e3".
  const char* message;  // regular expression for standard error
};

// Serves the same purpose as the overload for Message: failures name the case.
void PrintTo(const InputError& error, std::ostream* out) { *out << error.name; }

class InputErrors : public testing::TestWithParam<InputError> {};

// Covers answers that cannot be read at all, as opposed to values that are read and then refused,
// which end with status 1 in the Messages table. Scripts that call the program can tell the two
// apart by the status.
TEST_P(InputErrors, EndTheProgramWithStatusTwoAndSayWhatWasExpected) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), GetParam().answers);
  EXPECT_EQ(result.ExitStatus, 2);
  // Since a dot stops at a line break, the parts joined by ".*" must stand in the same message:
  // what was expected and what was read instead.
  EXPECT_TRUE(std::regex_search(result.Stderr, std::regex(GetParam().message))) << result.Stderr;
}

INSTANTIATE_TEST_SUITE_P(
    BadAnswers, InputErrors,
    testing::Values(InputError{"EmptyInput", "", "expected an integer number of unit cells.*input ended"},
                    InputError{"RealForInteger", "3.0\n", "expected an integer.*read \"3\\.0\""},
                    InputError{"IntegerTooLarge", ArgonStart + "MD\nCONSTV\n10\n-99999999999\n",
                               "expected an integer number of measurements, read \"-99999999999\", beyond the "
                               "integers the program holds \\(-2147483648 to 2147483647\\)\n"},
                    // A unit written on, or a comment line: said what to give instead; an exponent is no unit.
                    InputError{"UnitWrittenOn", ArgonSystem + "0.001\n120K\n",
                               "read \"120K\" \\(the number alone, without its unit: 120\\)\n$"},
                    InputError{"CommentLine", "# argon at 120 K\n3\n",
                               "read \"#\" \\(there are no comment lines: the first value of every line is an "
                               "answer\\)\n$"},
                    InputError{"ExponentForInteger", ArgonStart + "MD\nCONSTV\n1e3\n",
                               "steps between measurements, read \"1e3\"\n$"},
                    // Answers side by side, as on a command line: said where the input ends right after them;
                    // a comment after an answer further up is no cause.
                    InputError{"AnswersOnOneLine", "3 FCC 2.12e22 3.405 119.8 39.948 0.001 120 MD CONSTV 10 10\n",
                               "the lattice shape \\(FCC, BCC or SC\\), but the input ended \\(one answer a line: "
                               "the rest of a line is ignored, and line 1 held more after its answer\\)\n$"},
                    InputError{"CommentAfterAnAnswerFurtherUp", "3 cells\nFCC\n",
                               "density in cm\\*\\*\\(-3\\), but the input ended\n$"},
                    InputError{"RealBeyondTheDoubleRange", "3\nFCC\n1e400\n",
                               "read \"1e400\" \\(beyond the range of a double, about 1.8e308\\)\n$"},
                    InputError{"HexadecimalReal", "3\nFCC\n0x3\n",
                               "read \"0x3\" \\(a hexadecimal number: write it in decimal\\)\n$"},
                    InputError{"WordForReal", "3\nFCC\nlots\n", "expected a real number for the density.*\"lots\""},
                    InputError{"EndAtTheMenu", ArgonStart, "expected a menu keyword.*input ended"},
                    InputError{"EndAtTheInterval", ArgonStart + "MD\nCONSTV\n", "steps between measurements.*ended"}),
    [](const auto& test) { return std::string(test.param.name); });

// The shortest complete session: no run is made, yet the files and the closing block of the report
// must be there.
TEST(Menu, ExitAtTheFirstPromptWritesReportMdScaAndFinishBlock) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "EXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_NE(result.Stdout.find("K-SPACE PARAMETERS"), std::string::npos);
  EXPECT_TRUE(fs::exists(work.path() / "MD.sca"));
  // MD.sca is created even when nothing was scaled, and must then be empty. The existence check
  // before it gives a readable failure, since file_size throws for a missing file.
  EXPECT_EQ(fs::file_size(work.path() / "MD.sca"), 0u);
  EXPECT_NE(ReadWholeFile(work.path() / "MD.out").find(" Total Run Time :  "), std::string::npos);
}

// Follows five keywords of which just the MD and the last EXIT are accepted. An "exit" taken for
// EXIT would end the session early and lower both counts.
TEST(Menu, LowerCaseKeywordsAndUnknownEnsemblesDoNotMatch) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "md\nexit\nMD\nconstv\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  // One each for "md", "exit" and "constv": the ensemble question answers an unknown word with the
  // same sentence as the menu.
  EXPECT_EQ(CountOccurrences(result.Stdout, "Your selection did not match one the options given."), 3u);
  // The menu appears at the start and again after each of the three mismatches. The accepted MD
  // leads to the ensemble question and does not show it again.
  EXPECT_EQ(CountOccurrences(result.Stdout, "Here you will be given the option to run an"), 4u);
}

// The script goes straight from the schedule to EXIT. If a quench did ask about sampling, EXIT
// would be taken as the answer to that question and the session would run out of input.
TEST(Menu, QuenchAsksNoSamplingQuestionAndLeavesTheTrajectoryAlone) {
  ScratchDirectory work;
  // A trajectory from an earlier session, planted before the program starts, so that even
  // truncating and reopening the file would be noticed.
  WriteWholeFile(work.path() / "MD.xmol", "earlier frames\n");
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "QUENCH\nCONSTV\n2\n3\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(CountOccurrences(result.Stdout, "( Y or N )"), 0u);
  // For this schedule, an interval of 2 and 3 measurements, scaling is reported twice, not once
  // per measurement.
  EXPECT_EQ(CountOccurrences(result.Stdout, "BEFORE SCALING:"), 2u);
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.xmol"), "earlier frames\n");
  // Unlike the trajectory, g_r is emptied by a quench. It must still exist, because file_size
  // throws for a missing file.
  EXPECT_EQ(fs::file_size(work.path() / "g_r"), 0u);
}

// A count of 0 sends the user back to the menu instead of ending the program, so the status is 0
// and the EXIT that follows is read as a menu keyword.
TEST(Menu, NonPositiveMeasurementCountIsRefusedAndTheMenuShownAgain) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonStart + "MD\nCONSTV\n10\n0\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  // The search text spans the end of the count's prompt, the blank line and the start of the menu,
  // which proves that nothing was printed between them.
  EXPECT_NE(result.Stdout.find("do you wish to make?\n \nHere you will"), std::string::npos);
  EXPECT_EQ(result.Stderr, "argonmd: note: the number of measurements is 0: it must be positive; no run was made, "
                           "choose MD or QUENCH again\n");
  // The refusal comes before the sampling questions. A script must therefore leave out their
  // answers, or they would be read as menu keywords.
  EXPECT_EQ(CountOccurrences(result.Stdout, "( Y or N )"), 0u);
}

// The measurement lines of the latest run in MD.thermo, each split in its
// columns (m, t_reduced, t_ps, ...).
std::vector<std::vector<std::string>> LatestRunMeasurements(const fs::path& log) {
  // Reads the log in one piece and splits it afterwards, so the rows do not depend on the file
  // once this line is done.
  std::istringstream lines(ReadWholeFile(log));
  std::vector<std::vector<std::string>> rows;
  for (std::string line; std::getline(lines, line);) {
    // The log gathers runs one after another, each under its own "# run " header. Dropping the
    // rows at a header leaves those of the last run at the end, or none if that run measured
    // nothing.
    if (line.starts_with("# run ")) rows.clear();
    if (line.starts_with("#")) continue;
    std::istringstream words(line);
    // Splits at blanks of any number, so the column widths do not matter. Callers count columns
    // from 0: t_reduced is 1 and P_bar is 8.
    rows.emplace_back(std::istream_iterator<std::string>(words), std::istream_iterator<std::string>());
  }
  return rows;
}

// A schedule after a sampled run of 2 measurements: refused with a note,
// which leaves no run in the log and the log and samples of the run before
// as they were; or run, an interval of 0 measuring at time 0.
struct Schedule {
  const char* name;
  // Kept as text because it is used twice, as the typed answer and in the header expected in the
  // log. A number could be written differently from what was typed.
  const char* interval;
  // Text for the same reason; the test converts it with std::stoi where it needs the number of
  // rows.
  const char* count;
  // Its emptiness is what tells the test that the schedule runs, so a schedule that runs and also
  // draws a note cannot be expressed in this table.
  const char* note;  // the whole of standard error; empty for a schedule that runs
};

void PrintTo(const Schedule& schedule, std::ostream* out) { *out << schedule.name; }

class MeasurementSchedules : public testing::TestWithParam<Schedule> {};

// Makes a good run first and then tries the schedule in the same session, so that a refusal can be
// checked against files that have something to lose.
TEST_P(MeasurementSchedules, AreRefusedBeforeAnythingChangesOrRunAsTyped) {
  const Schedule& schedule = GetParam();
  // Chooses between the two halves of the test and also decides whether the sampling answers are
  // part of the script.
  const bool runs = std::string(schedule.note).empty();
  ScratchDirectory work;
  // The first run has an interval of 1, 2 measurements and g(r) sampling. The three answers N
  // follow the second schedule just when it runs; after a refusal the menu is waiting and would
  // reject them with notes of their own.
  const std::string answers = ArgonStart + "MD\nCONSTV\n1\n2\nY\nN\nN\nMD\nCONSTV\n" + schedule.interval + "\n" +
                              schedule.count + "\n" + (runs ? "N\nN\nN\n" : "") + "EXIT\n";
  const ProgramResult result = RunProgramIn(work.path(), answers);
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, schedule.note);
  const std::string log = ReadWholeFile(work.path() / "MD.thermo");
  const auto measurements = LatestRunMeasurements(work.path() / "MD.thermo");
  if (!runs) {
    // Counted once, since the first run went on to the sampling questions and only the refused one
    // falls back to the menu at this point.
    EXPECT_EQ(CountOccurrences(result.Stdout, "do you wish to make?\n \nHere you will"), 1u);
    // A header in the log without measurements would already be a trace of the refused run, so the
    // headers are counted and not just the rows.
    EXPECT_EQ(CountOccurrences(log, "# run "), 1u);
    // A sample takes 4008 bytes in g_r, so two make 8016. A refusal that came after the file was
    // opened for the new run would leave it at 0.
    EXPECT_EQ(fs::file_size(work.path() / "g_r"), 2u * (4000u + 8u)) << "the samples of the run before changed";
    ASSERT_EQ(measurements.size(), 2u);
    // Measurement m is taken after m intervals, so the second of them stands at 2 x 1 x 0.001 =
    // 0.002. The rows count from 0, hence index 1.
    EXPECT_EQ(measurements[1][1], "2.000000000e-03") << "the run before: 2 measurements 1 step of 0.001 apart";
    return;
  }
  // The second run is appended to the log of the first within a session, which is why the rows
  // must be taken from the latest run.
  EXPECT_EQ(CountOccurrences(log, "# run "), 2u);
  // The blank at the end closes the number: without it, a count of 3 would also be found in
  // "measurements=30".
  EXPECT_NE(log.find(std::string(" interval=") + schedule.interval + " measurements=" + schedule.count + " "),
            std::string::npos);
  EXPECT_EQ(measurements.size(), static_cast<std::size_t>(std::stoi(schedule.count)));
  // Holds for an interval of 0 alone. A row with a positive interval that runs would fail here, so
  // adding one means deriving the expected times from the interval first.
  for (const auto& columns : measurements) EXPECT_EQ(columns.at(1), "0.000000000e+00") << "no step was made";
}

// The most negative interval is the lower limit of a 32-bit integer, whose magnitude does not fit
// in that type, so a check that negated it first would go wrong. With both answers bad, the note
// is about the count and there is just one. An interval of 0 is accepted and gives 3 rows at time
// 0.
INSTANTIATE_TEST_SUITE_P(
    Table, MeasurementSchedules,
    testing::Values(Schedule{"NegativeInterval", "-5", "5",
                             "argonmd: note: the interval between measurements is -5: it must be 0 or more steps; no "
                             "run was made, choose MD or QUENCH again\n"},
                    Schedule{"MostNegativeInterval", "-2147483648", "1",
                             "argonmd: note: the interval between measurements is -2147483648: it must be 0 or more "
                             "steps; no run was made, choose MD or QUENCH again\n"},
                    Schedule{"NegativeIntervalAndNoMeasurements", "-1", "0",
                             "argonmd: note: the number of measurements is 0: it must be positive; no run was made, "
                             "choose MD or QUENCH again\n"},
                    Schedule{"ZeroInterval", "0", "3", ""}),
    [](const auto& test) { return std::string(test.param.name); });

// A pressure of 1000 epsilon/sigma^3, above any condensed phase's, is
// 1000 k_B epsilon / sigma^3 in Pascals: the largest double, 1.798e308 Pa,
// at epsilon 5.14e299 K for argon's sigma, 8 times more for twice that
// sigma, whatever the density. Up to there the crystal (about -7
// epsilon/sigma^3 at rest) measures a finite pressure; beyond, epsilon is
// refused with the units, before any run.
struct PressureScale {
  const char* name;
  // Varied to show that the limit does not depend on it. The value 2.65e21 is 2.12e22 / 8, which
  // keeps the reduced density the same when sigma is doubled.
  const char* density;
  const char* sigma;
  // In Kelvin, as typed. Rows come in pairs just below and just above the limit for their sigma.
  const char* epsilon;
  // True where 1000 epsilon/sigma^3 in Pascals exceeds the largest double. For argon's sigma that
  // pressure is about 3.497e8 Pa per Kelvin of epsilon: 5.1e299 K gives 1.78e308 and passes,
  // 5.2e299 K would give 1.82e308 and is refused.
  bool refused;
};

void PrintTo(const PressureScale& scale, std::ostream* out) { *out << scale.name; }

class CondensedPressures : public testing::TestWithParam<PressureScale> {};

// Feeds the whole session in either case. Where epsilon is refused, the program stops before the
// menu and the remaining answers stay unread.
TEST_P(CondensedPressures, StayFiniteInPascalsOrEpsilonIsRefusedWithTheUnits) {
  const PressureScale& scale = GetParam();
  ScratchDirectory work;
  // A temperature of 0 and a tiny time step keep the atoms practically on their lattice sites, so
  // the measured pressure comes from the potential and not from motion.
  const ProgramResult result =
      RunProgramIn(work.path(), std::string("3\nFCC\n") + scale.density + "\n" + scale.sigma + "\n" + scale.epsilon +
                                    "\n39.948\n1e-6\n0\nMD\nCONSTV\n1\n1\nN\nN\nN\nEXIT\n");
  if (scale.refused) {
    EXPECT_EQ(result.ExitStatus, 1);
    EXPECT_TRUE(std::regex_match(
        result.Stderr, std::regex("argonmd: epsilon [0-9.e+]+ K, sigma [0-9.]+ Angstrom and density [0-9.e+]+ "
                                  "cm\\*\\*\\(-3\\) give a pressure unit of [0-9.e+]+ Pa, in which the pressure of a "
                                  "condensed phase \\(up to 1000 epsilon/sigma\\^3\\) overflows: choose values nearer "
                                  "to argon's .*\n")))
        << result.Stderr;
    // The last prompt is the mass, not epsilon, so the refusal comes after one more answer than
    // the value it is about. This is a plain comparison, so the prompt is written without the
    // escapes of the patterns above.
    EXPECT_EQ(LastLine(result.Stdout), "What is the mass of the particle? (Atomic Units)");
    // The log of a run must not exist, which shows that the refusal came before a run could start.
    EXPECT_FALSE(fs::exists(work.path() / "MD.thermo"));
    return;
  }
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  // Even an epsilon this far from argon's draws no note while its pressures can be expressed.
  EXPECT_EQ(result.Stderr, "");
  const auto measurements = LatestRunMeasurements(work.path() / "MD.thermo");
  // Asserted because the next line reads the first row, which would not exist after a failed run.
  ASSERT_EQ(measurements.size(), 1u);
  const double bar = std::stod(measurements[0].at(8));  // P_bar
  // Both conditions are needed: std::stod accepts "-inf", which is below zero but not finite. At
  // 5.1e299 K the unit is about 1.78e305 Pa, so some -7 units are near -1.2e306 Pa or -1.2e301
  // bar, well within the range of a double. The sign shows that a real pressure was measured, not
  // a 0.
  EXPECT_TRUE(std::isfinite(bar) && bar < 0.0) << "P_bar " << measurements[0].at(8);
}

// The first four rows test the same sigma at two densities with the same limit. The next two
// double sigma, which moves the limit to 4.11e300 K, between 4.1e300 and 4.2e300. The last row
// lies far beyond, where the unit itself, not just 1000 times it, is out of range for a double
// only a little further on.
INSTANTIATE_TEST_SUITE_P(
    Table, CondensedPressures,
    testing::Values(PressureScale{"ArgonSigmaBelowTheEdge", "2.12e22", "3.405", "5.1e299", false},
                    PressureScale{"ArgonSigmaAboveTheEdge", "2.12e22", "3.405", "5.2e299", true},
                    PressureScale{"ArgonSigmaBelowTheEdgeAtALowerDensity", "1.5e22", "3.405", "5.1e299", false},
                    PressureScale{"ArgonSigmaAboveTheEdgeAtALowerDensity", "1.5e22", "3.405", "5.2e299", true},
                    PressureScale{"TwiceTheSigmaBelowItsEdge", "2.65e21", "6.81", "4.1e300", false},
                    PressureScale{"TwiceTheSigmaAboveItsEdge", "2.65e21", "6.81", "4.2e300", true},
                    PressureScale{"FarAboveTheEdge", "2.12e22", "3.405", "1e303", true}),
    [](const auto& test) { return std::string(test.param.name); });

// The first run sets the flags to Y, N and N. The second answers in lower case, which changes none
// of them, so it samples g(r) and nothing else.
TEST(Menu, LowerCaseAnswerKeepsTheSamplingFlagOfTheRunBefore) {
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ArgonStart + "MD\nCONSTV\n1\n2\nY\nN\nN\nMD\nCONSTV\n1\n3\ny\nn\nn\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  // Three samples of 4008 bytes, 12024 in all, which are those of the second run. Had "y" been
  // taken as N the file would be empty, and had the second run appended to the first it would hold
  // five samples.
  EXPECT_EQ(fs::file_size(work.path() / "g_r"), 3u * (4000u + 8u));
  // The "n" answers keep the earlier N, so this file and the trajectory exist but stay empty.
  EXPECT_EQ(fs::file_size(work.path() / "S_k"), 0u);
  EXPECT_EQ(fs::file_size(work.path() / "MD.xmol"), 0u);
}

// A start without any kinetic energy is the case where a division by the temperature or by a speed
// would show up as NaN.
TEST(Menu, ZeroTemperatureStartsAtRestWithoutNotANumber) {
  ScratchDirectory work;
  // The last of the three sampling answers is Y, so the run writes the atom positions and the
  // trajectory has something to search.
  const ProgramResult result = RunProgramIn(work.path(), ArgonSystem + "0.001\n0\nMD\nCONSTV\n1\n1\nN\nN\nY\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stdout.find("NaN"), std::string::npos);
  // A bad coordinate may reach the trajectory without appearing on the console, so both are
  // searched.
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.xmol").find("NaN"), std::string::npos);
}

}  // namespace

// The command line: --help and --version answer on standard output and end
// at once, wherever they stand; --seed N (or --seed=N) starts the random numbers from N; any other argument,
// and a seed the generator cannot use, is refused on standard error with
// status 2. A refusal reads no dialog and leaves no file behind.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>

#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Answers that would make a whole session if the program read them.
const std::string ArgonAnswers = ArgonStart + "EXIT\n";

// Every run here gets a whole session on standard input, so a program that wrongly went on to the
// dialog would write its files and fail the callers' empty-folder checks instead of stopping for
// lack of input. The time limit turns a hang into a bounded failure.
ProgramResult RunWithArguments(const fs::path& directory, std::vector<std::string> arguments) {
  RunOptions options;
  options.Arguments = std::move(arguments);
  options.TimeLimit = std::chrono::seconds(30);
  return RunProgram(directory, ArgonAnswers, options);
}

// Checks the usage in two passes: the loop proves that each topic is mentioned, then the positions
// of three of them prove that the answers are explained in the order the dialog takes them.
TEST(CommandLine, HelpTellsHowToDriveTheProgram) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), {"--help"});
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
  const std::string& usage = result.Stdout;
  // A reverse search from position 0 can match only at the very start, so this is a starts-with
  // test; anything printed before the usage gives npos and fails.
  EXPECT_EQ(usage.rfind("Usage: argonmd", 0), 0u) << usage;
  // What it reads, in which order, and what it writes.
  for (const char* part : {"standard input", "cells per edge", "lattice shape", "density", "sigma", "epsilon",
                           "mass", "time step", "temperature", "EXIT", "MD.out", "MD.thermo", "g_r", "S_k",
                           "OUTPUT_g_r", "OUTPUT_S_k", "MD.xmol"})
    EXPECT_NE(usage.find(part), std::string::npos) << "usage does not mention " << part;
  // These are first occurrences, so an earlier stray mention of a later answer would break the
  // order. A missing temperature would give npos, the largest value, and pass the comparison
  // below; the loop above is what catches that.
  const std::size_t cells = usage.find("cells per edge");
  const std::size_t shape = usage.find("lattice shape");
  const std::size_t temperature = usage.find("temperature");
  EXPECT_LT(cells, shape);
  EXPECT_LT(shape, temperature);
  EXPECT_TRUE(fs::is_empty(work.path())) << "--help must not start a run";
}

// Takes the printf command out of the usage and runs it through a shell, so the printed example
// cannot drift away from the dialog it feeds.
TEST(CommandLine, HelpExampleRunsAsShown) {
  ScratchDirectory usage_folder;
  const std::string usage = RunWithArguments(usage_folder.path(), {"--help"}).Stdout;
  std::smatch example;
  // The text is kept in a named string because the match holds iterators into it. A fatal check is
  // needed, as the first group becomes part of the shell command.
  ASSERT_TRUE(std::regex_search(usage, example, std::regex("(printf '[^']*') \\| argonmd\\n"))) << usage;

  ScratchDirectory work;
  RunOptions options;
  options.Binary = "/bin/sh";
  // Only the printf half is taken from the usage; the built binary replaces the bare name, which
  // need not be on the PATH. A pipeline returns the status of its last command, so the status
  // checked is the program's and not printf's.
  options.Arguments = {"-c", example[1].str() + " | " + ARGONMD_BINARY};
  const ProgramResult result = RunProgram(work.path(), "", options);
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_NE(ReadWholeFile(work.path() / "MD.out").find(" MD Finished: "), std::string::npos);
}

TEST(CommandLine, VersionIsOneLine) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), {"--version"});
  EXPECT_EQ(result.ExitStatus, 0);
  // The pattern has to cover the whole output: "argonmd 1.2.3" and a newline passes, while a
  // second line or a missing newline fails.
  EXPECT_TRUE(std::regex_match(result.Stdout, std::regex("argonmd [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.Stdout;
  EXPECT_EQ(result.Stderr, "");
  EXPECT_TRUE(fs::is_empty(work.path()));
}

// The last two fields default to null, so a row that expects its first argument to be named, with
// no hint, gives just a name and the arguments.
struct BadArguments {
  const char* name;
  std::vector<std::string> arguments;
  const char* unknown = nullptr;  // the argument named; the first when null
  const char* hint = nullptr;     // the line after the refusal, if any
};

// GoogleTest finds this by argument lookup and prints the case name in failure messages, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.name; }

class RefusedArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(RefusedArguments, PrintTheUsageOnStandardErrorAndExitWithTwo) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), GetParam().arguments);
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_EQ(result.Stdout, "") << "standard output stays free for the dialog";
  // For {"--version", "x"} the row names "x", since the first argument is a known one. Rows
  // without a name fall back to front(), so their argument list must not be empty.
  const std::string unknown = GetParam().unknown ? GetParam().unknown : GetParam().arguments.front();
  const std::string refusal = "argonmd: unknown argument '" + unknown + "'\n";
  // The hint is joined to the refusal before the starts-with test, so it must follow on the very
  // next line. Without a hint only the refusal is pinned here, and the usage is looked for
  // separately.
  EXPECT_EQ(result.Stderr.rfind(refusal + (GetParam().hint ? GetParam().hint : ""), 0), 0u) << result.Stderr;
  EXPECT_NE(result.Stderr.find("Usage: argonmd"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work.path())) << "a refused command line must not start a run";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedArguments,
    testing::Values(BadArguments{"Misspelt", {"--hlep"}}, BadArguments{"ShortOption", {"-h"}},
                    BadArguments{"InputFileName", {"examples/argon.in"}}, BadArguments{"Empty", {""}},
                    BadArguments{"VersionWithMore", {"--version", "x"}, "x"},
                    BadArguments{"HelpWithMore", {"--help", "--hlep"}, "--hlep"},
                    BadArguments{"UnknownBeforeHelp", {"-x", "--help"}},
                    BadArguments{"SingleDashSeed", {"-seed", "5"}, nullptr,
                                 "argonmd: the seed is given as --seed N (or --seed=N)\nUsage: argonmd"}),
    [](const testing::TestParamInfo<BadArguments>& test) { return std::string(test.param.name); });

// The answer file given as an argument: refused as any unknown argument,
// then shown as the redirection it should have been, quoted for the shell.
TEST(CommandLine, AnAnswerFileAsArgumentIsShownAsTheRedirection) {
  // The answer files live in a second folder, so that the working folder can still be checked for
  // being empty.
  ScratchDirectory work;
  ScratchDirectory answers;
  const std::string plain = (answers.path() / "argon.in").string();
  const std::string spaced = (answers.path() / "my run's.in").string();
  // Each stream is a temporary that closes at the end of the statement, so the file is on disk
  // before the program is started.
  for (const std::string& name : {plain, spaced}) std::ofstream(name) << "3\n";
  // A single quote cannot stand inside single quotes in the shell, so the quoting is closed, an
  // escaped quote added and the quoting reopened: my run's.in is shown as 'my run'\''s.in'.
  const std::string spaced_shown = "'" + (answers.path() / "my run'\\''s.in").string() + "'";
  const std::pair<std::string, std::string> cases[] = {{plain, plain}, {spaced, spaced_shown}};
  for (const auto& [name, shown] : cases) {
    const ProgramResult result = RunWithArguments(work.path(), {name});
    EXPECT_EQ(result.ExitStatus, 2);
    // The refusal repeats the name as given; only the redirection line carries the shell quoting.
    const std::string expected = "argonmd: unknown argument '" + name +
                                 "'\nargonmd: the answers are read from standard input: argonmd < " + shown +
                                 "\nUsage: argonmd";
    EXPECT_EQ(result.Stderr.rfind(expected, 0), 0u) << result.Stderr;
    EXPECT_TRUE(fs::is_empty(work.path()));
  }
}

struct BadSeed {
  const char* name;
  std::vector<std::string> arguments;
  const char* cause;  // in the one line of standard error
};

void PrintTo(const BadSeed& bad, std::ostream* out) { *out << bad.name; }

class RefusedSeeds : public testing::TestWithParam<BadSeed> {};

// The table also holds a bad seed after --help, so a help request does not excuse the arguments
// that follow it.
TEST_P(RefusedSeeds, NameTheCauseOnOneLineAndExitWithTwo) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), GetParam().arguments);
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_EQ(result.Stdout, "");
  // Exactly one non-empty line may appear, so unlike an unknown argument a bad seed does not bring
  // up the usage.
  EXPECT_TRUE(std::regex_match(result.Stderr, std::regex("argonmd: [^\n]+\n"))) << result.Stderr;
  // A plain substring search, so a cause must be long enough to be distinct: the blank that ends
  // "zero state at draw 1 " keeps it from matching draw 10 or 100.
  EXPECT_NE(result.Stderr.find(GetParam().cause), std::string::npos) << result.Stderr;
  EXPECT_TRUE(fs::is_empty(work.path())) << "a refused seed must not start a run";
}

// 1369518337 and 868985321 reach the generator's zero state at the 800th
// and the first draw: within the 800 draws of a thermal start of 200 atoms.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedSeeds,
    testing::Values(BadSeed{"Zero", {"--seed", "0"}, "outside 1 to 2147483646"},
                    BadSeed{"Negative", {"--seed", "-5"}, "outside 1 to 2147483646"},
                    BadSeed{"Modulus", {"--seed", "2147483647"}, "outside 1 to 2147483646"},
                    BadSeed{"Huge", {"--seed", "123456789012345678901234567890"}, "outside 1 to 2147483646"},
                    BadSeed{"NotANumber", {"--seed", "12x"}, "not '12x'"},
                    BadSeed{"Empty", {"--seed", ""}, "whole number"},
                    BadSeed{"Missing", {"--seed"}, "needs a number"},
                    BadSeed{"ReachesZeroAtTheLastDraw", {"--seed", "1369518337"}, "zero state at draw 800"},
                    BadSeed{"ReachesZeroAtOnce", {"--seed", "868985321"}, "zero state at draw 1 "},
                    BadSeed{"AfterHelp", {"--help", "--seed", "0"}, "outside 1 to 2147483646"},
                    BadSeed{"JoinedZero", {"--seed=0"}, "outside 1 to 2147483646"},
                    BadSeed{"JoinedEmpty", {"--seed="}, "whole number"}),
    [](const testing::TestParamInfo<BadSeed>& seed) { return std::string(seed.param.name); });

// The thermal start's line of the console and the seed in the log header.
struct SeededRun {
  std::string KineticEnergyLine;
  std::string Stdout;
  std::string Trajectory;
  // Everything in MD.thermo before its first "# run" mark, or the whole log if there is no such
  // mark.
  std::string LogHeader;
};

// Runs a short session of its own, whose last Y asks for the trajectory, and returns the results
// as strings, so that they outlive the scratch folder.
SeededRun RunSeeded(std::vector<std::string> arguments) {
  ScratchDirectory work;
  RunOptions options;
  options.Arguments = std::move(arguments);
  const ProgramResult result = RunProgram(
      work.path(), ArgonStart + "MD\nCONSTV\n5\n2\nN\nN\nY\nEXIT\n", options);
  // A non-fatal check, because GoogleTest's ASSERT macros need a function that returns void.
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  std::smatch line;
  // Without a match the line stays empty, which the comparison with the literal kinetic energy
  // then reports.
  std::regex_search(result.Stdout, line, std::regex(" The System KE = [^\n]*"));
  const std::string log = ReadWholeFile(work.path() / "MD.thermo");
  return {line.str(), result.Stdout, ReadWholeFile(work.path() / "MD.xmol"), log.substr(0, log.find("# run"))};
}

TEST(CommandLine, SeedsGiveIndependentVelocitiesAndTheDefaultTheClassicOnes) {
  const SeededRun classic = RunSeeded({});
  const SeededRun named = RunSeeded({"--seed", "1998"});
  const SeededRun other = RunSeeded({"--seed", "2"});
  const SeededRun joined = RunSeeded({"--seed=2"});
  // The drawn kinetic energy of the argon example with the classic seed.
  EXPECT_EQ(classic.KineticEnergyLine, " The System KE =  22286.25112 Kelvin before scaling");
  // Naming the default seed must change nothing, so the whole console output is compared and not
  // just the energy line.
  EXPECT_EQ(named.Stdout, classic.Stdout);
  EXPECT_EQ(named.Trajectory, classic.Trajectory);
  EXPECT_NE(classic.LogHeader.find(" seed=1998\n"), std::string::npos) << classic.LogHeader;
  EXPECT_NE(other.KineticEnergyLine, classic.KineticEnergyLine);
  EXPECT_NE(other.Trajectory, classic.Trajectory);
  EXPECT_NE(other.LogHeader.find(" seed=2\n"), std::string::npos) << other.LogHeader;
  EXPECT_EQ(joined.Trajectory, other.Trajectory) << "--seed=2 is --seed 2";
  EXPECT_EQ(joined.LogHeader, other.LogHeader);
}

// The accepting side of the limit: the table above refuses a seed that reaches zero at draw 800,
// and this one is a single draw later. RunSeeded checks the exit status, and the header shows that
// the seed was taken unchanged.
TEST(CommandLine, SeedWhoseZeroLiesBeyondTheThermalStartIsUsed) {
  // 1138377449 reaches the zero state at draw 801, one past the largest start.
  const SeededRun run = RunSeeded({"--seed", "1138377449"});
  EXPECT_NE(run.LogHeader.find(" seed=1138377449\n"), std::string::npos) << run.LogHeader;
}

// --help and --version answer wherever they stand, help before the version.
struct Answering {
  const char* name;
  std::vector<std::string> arguments;
  bool help;  // else the version
};

void PrintTo(const Answering& answering, std::ostream* out) { *out << answering.name; }

class AnsweringArguments : public testing::TestWithParam<Answering> {};

// The counterpart of RefusedArguments: each argument in these rows is valid, and --help wins over
// --version in either order, so the first one given does not decide.
TEST_P(AnsweringArguments, AnswerOnStandardOutputWhereverTheyStand) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), GetParam().arguments);
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
  if (GetParam().help)
    EXPECT_EQ(result.Stdout.rfind("Usage: argonmd", 0), 0u) << result.Stdout;
  else
    EXPECT_TRUE(std::regex_match(result.Stdout, std::regex("argonmd [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.Stdout;
  EXPECT_TRUE(fs::is_empty(work.path())) << "--help and --version must not start a run";
}

// The last row also shows that a repeated --seed is accepted.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, AnsweringArguments,
    testing::Values(Answering{"HelpBeforeSeed", {"--help", "--seed", "5"}, true},
                    Answering{"VersionBeforeSeed", {"--version", "--seed", "5"}, false},
                    Answering{"HelpAfterVersion", {"--version", "--help"}, true},
                    Answering{"HelpBeforeVersion", {"--help", "--version"}, true},
                    Answering{"HelpTwice", {"--help", "--help"}, true},
                    Answering{"BetweenSeeds", {"--seed", "5", "--version", "--seed", "7"}, false}),
    [](const testing::TestParamInfo<Answering>& test) { return std::string(test.param.name); });

// One folder serves both runs, as neither may write to it, and a single check at the end covers
// them.
TEST(CommandLine, SeedGoesBeforeHelpOrVersion) {
  ScratchDirectory work;
  const ProgramResult version = RunWithArguments(work.path(), {"--seed", "5", "--version"});
  EXPECT_EQ(version.ExitStatus, 0);
  EXPECT_EQ(version.Stdout.rfind("argonmd ", 0), 0u) << version.Stdout;
  const ProgramResult help = RunWithArguments(work.path(), {"--seed", "5", "--help"});
  EXPECT_EQ(help.ExitStatus, 0);
  // Also proves that the usage documents the seed option itself.
  EXPECT_NE(help.Stdout.find("--seed N"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work.path()));
}

}  // namespace

// The command line: --help and --version answer on standard output and end
// at once; any other argument is refused with the usage on standard error
// and status 2. None of them reads the dialog or leaves a file behind.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/program_runner.h"
#include "support/argon.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

// Answers that would make a whole session if the program read them.
const std::string ArgonAnswers = ArgonStart + "EXIT\n";

ProgramResult RunWithArguments(const fs::path& directory, std::vector<std::string> arguments) {
  RunOptions options;
  options.Arguments = std::move(arguments);
  options.TimeLimit = std::chrono::seconds(30);
  return RunProgram(directory, ArgonAnswers, options);
}

TEST(CommandLine, HelpTellsHowToDriveTheProgram) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), {"--help"});
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stderr, "");
  const std::string& usage = result.Stdout;
  EXPECT_EQ(usage.rfind("Usage: argonmd", 0), 0u) << usage;
  // What it reads, in which order, and what it writes.
  for (const char* part : {"standard input", "cells per edge", "lattice shape", "density", "sigma", "epsilon",
                           "mass", "time step", "temperature", "EXIT", "MD.out", "MD.thermo", "g_r", "S_k",
                           "OUTPUT_g_r", "OUTPUT_S_k", "MD.xmol"})
    EXPECT_NE(usage.find(part), std::string::npos) << "usage does not mention " << part;
  const std::size_t cells = usage.find("cells per edge");
  const std::size_t shape = usage.find("lattice shape");
  const std::size_t temperature = usage.find("temperature");
  EXPECT_LT(cells, shape);
  EXPECT_LT(shape, temperature);
  EXPECT_TRUE(fs::is_empty(work.path())) << "--help must not start a run";
}

TEST(CommandLine, HelpExampleRunsAsShown) {
  ScratchDirectory usage_folder;
  const std::string usage = RunWithArguments(usage_folder.path(), {"--help"}).Stdout;
  std::smatch example;
  ASSERT_TRUE(std::regex_search(usage, example, std::regex("(printf '[^']*') \\| argonmd\\n"))) << usage;

  ScratchDirectory work;
  RunOptions options;
  options.Binary = "/bin/sh";
  options.Arguments = {"-c", example[1].str() + " | " + ARGONMD_BINARY};
  const ProgramResult result = RunProgram(work.path(), "", options);
  EXPECT_EQ(result.ExitStatus, 0) << result.Stderr;
  EXPECT_NE(ReadWholeFile(work.path() / "MD.out").find(" MD Finished: "), std::string::npos);
}

TEST(CommandLine, VersionIsOneLine) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), {"--version"});
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_TRUE(std::regex_match(result.Stdout, std::regex("argonmd [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << result.Stdout;
  EXPECT_EQ(result.Stderr, "");
  EXPECT_TRUE(fs::is_empty(work.path()));
}

struct BadArguments {
  const char* name;
  std::vector<std::string> arguments;
};

void PrintTo(const BadArguments& bad, std::ostream* out) { *out << bad.name; }

class RefusedArguments : public testing::TestWithParam<BadArguments> {};

TEST_P(RefusedArguments, PrintTheUsageOnStandardErrorAndExitWithTwo) {
  ScratchDirectory work;
  const ProgramResult result = RunWithArguments(work.path(), GetParam().arguments);
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_EQ(result.Stdout, "") << "standard output stays free for the dialog";
  EXPECT_EQ(result.Stderr.rfind("argonmd: unknown argument '" + GetParam().arguments.front() + "'\n", 0), 0u)
      << result.Stderr;
  EXPECT_NE(result.Stderr.find("Usage: argonmd"), std::string::npos);
  EXPECT_TRUE(fs::is_empty(work.path())) << "a refused command line must not start a run";
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, RefusedArguments,
    testing::Values(BadArguments{"Misspelt", {"--hlep"}}, BadArguments{"ShortOption", {"-h"}},
                    BadArguments{"InputFileName", {"examples/argon.in"}}, BadArguments{"Empty", {""}},
                    BadArguments{"HelpWithMore", {"--help", "--version"}},
                    BadArguments{"VersionWithMore", {"--version", "x"}}),
    [](const testing::TestParamInfo<BadArguments>& test) { return std::string(test.param.name); });

}  // namespace

// The dialogs as a scripted user meets them: refusals, input errors and the
// menu rules, checked on the console output and the files left behind.
#include <gtest/gtest.h>

#include <regex>

#include "e2e/program_runner.h"
#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

const std::string Argon = "3\nFCC\n2.12e22\n3.405\n119.8\n39.948\n";
const std::string ArgonRun = Argon + "0.001\n120\n";

std::string LastLine(const std::string& text) {
  const std::size_t end = text.size() > 0 && text.back() == '\n' ? text.size() - 1 : text.size();
  const std::size_t start = text.rfind('\n', end == 0 ? 0 : end - 1);
  return text.substr(start == std::string::npos ? 0 : start + 1, end - (start == std::string::npos ? 0 : start + 1));
}

struct Refusal {
  const char* name;
  std::string answers;
  const char* last_line;  // regular expression
};

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class Refusals : public testing::TestWithParam<Refusal> {};

TEST_P(Refusals, StopWithOneLineAndStatusOneBeforeTheFinishBlock) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), GetParam().answers);
  EXPECT_EQ(result.ExitStatus, 1);
  EXPECT_TRUE(std::regex_match(LastLine(result.Stdout), std::regex(GetParam().last_line))) << result.Stdout;
  const std::string report = ReadWholeFile(work.path() / "MD.out");
  EXPECT_NE(report.find(" MD Started: "), std::string::npos);
  EXPECT_EQ(report.find(" MD Finished: "), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    BadSystem, Refusals,
    testing::Values(
        Refusal{"LowerCaseShape", "3\nfcc\n2.12e22\n", "Variable PlacementMethod has unacceptable value"},
        Refusal{"LongShape", "3\nFCCX\n2.12e22\n", "Variable PlacementMethod has unacceptable value"},
        Refusal{"TooManyAtoms", "4\nFCC\n2.12e22\n", "Lattice FCC with 4 cells per edge has more than 200 atoms.*"},
        Refusal{"HugeCellCount", "2000000000\nSC\n2.12e22\n", "Lattice SC with 2000000000 cells.*"},
        Refusal{"NoCells", "0\n", "Number of unit cells per edge is 0: it must be at least 1"},
        Refusal{"NegativeDensity", "3\nFCC\n-1\n", "Density is -1: it must be positive"},
        Refusal{"ZeroSigma", "3\nFCC\n2.12e22\n0\n", "Sigma is 0: it must be positive"},
        Refusal{"SigmaWithoutGrid", "3\nFCC\n2.12e22\n15\n", "Sigma is 15 Angstrom: 0.6 sigma must be below.*"},
        Refusal{"ZeroEpsilon", "3\nFCC\n2.12e22\n3.405\n0\n", "Epsilon is 0: it must be positive"},
        Refusal{"NegativeMass", "3\nFCC\n2.12e22\n3.405\n119.8\n-4\n", "Mass is -4: it must be positive"},
        Refusal{"NegativeTemperature", ArgonRun.substr(0, ArgonRun.size() - 4) + "-5\n",
                "Temperature is -5 Kelvin: it must be 0 or more"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Dialog, UnacceptableShapeStillAsksForTheDensity) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), "3\nHCP\n2.12e22\n");
  EXPECT_EQ(result.Stdout,
            "How many unit cells are along each edge of Supercell?\nWhat is the initial lattice shape?\n"
            " FCC BCC SC\nWhat is the density in the system ( in terms of cm**(-3) ?\n"
            "Variable PlacementMethod has unacceptable value\n");
}

struct InputError {
  const char* name;
  std::string answers;
  const char* message;  // regular expression for standard error
};

void PrintTo(const InputError& error, std::ostream* out) { *out << error.name; }

class InputErrors : public testing::TestWithParam<InputError> {};

TEST_P(InputErrors, EndTheProgramWithStatusTwoAndSayWhatWasExpected) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), GetParam().answers);
  EXPECT_EQ(result.ExitStatus, 2);
  EXPECT_TRUE(std::regex_search(result.Stderr, std::regex(GetParam().message))) << result.Stderr;
}

INSTANTIATE_TEST_SUITE_P(
    BadAnswers, InputErrors,
    testing::Values(InputError{"EmptyInput", "", "expected an integer number of unit cells.*input ended"},
                    InputError{"RealForInteger", "3.0\n", "expected an integer.*read \"3\\.0\""},
                    InputError{"WordForReal", "3\nFCC\nlots\n", "expected a real number for the density.*\"lots\""},
                    InputError{"EndAtTheMenu", ArgonRun, "expected a menu keyword.*input ended"},
                    InputError{"EndAtTheInterval", ArgonRun + "MD\nCONSTV\n", "steps between measurements.*ended"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Menu, ExitAtTheFirstPromptWritesReportMdScaAndFinishBlock) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonRun + "EXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_NE(result.Stdout.find("K-SPACE PARAMETERS"), std::string::npos);
  EXPECT_TRUE(fs::exists(work.path() / "MD.sca"));
  EXPECT_EQ(fs::file_size(work.path() / "MD.sca"), 0u);
  EXPECT_NE(ReadWholeFile(work.path() / "MD.out").find(" Total Run Time :  "), std::string::npos);
}

TEST(Menu, LowerCaseKeywordsAndUnknownEnsemblesDoNotMatch) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonRun + "md\nexit\nMD\nconstv\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(CountOccurrences(result.Stdout, "Your selection did not match one the options given."), 3u);
  EXPECT_EQ(CountOccurrences(result.Stdout, "Here you will be given the option to run an"), 4u);
}

TEST(Menu, QuenchAsksNoSamplingQuestionAndLeavesTheTrajectoryAlone) {
  ScratchDirectory work;
  WriteWholeFile(work.path() / "MD.xmol", "earlier frames\n");
  const ProgramResult result = RunProgramIn(work.path(), ArgonRun + "QUENCH\nCONSTV\n2\n3\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(CountOccurrences(result.Stdout, "( Y or N )"), 0u);
  EXPECT_EQ(CountOccurrences(result.Stdout, "BEFORE SCALING:"), 2u);
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.xmol"), "earlier frames\n");
  EXPECT_EQ(fs::file_size(work.path() / "g_r"), 0u);
}

TEST(Menu, NonPositiveMeasurementCountIsRefusedAndTheMenuShownAgain) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), ArgonRun + "MD\nCONSTV\n10\n0\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_NE(result.Stdout.find("The number of measurements is 0: it must be positive\n \nHere you will"),
            std::string::npos);
  EXPECT_EQ(CountOccurrences(result.Stdout, "( Y or N )"), 0u);
}

TEST(Menu, LowerCaseAnswerKeepsTheSamplingFlagOfTheRunBefore) {
  ScratchDirectory work;
  const ProgramResult result =
      RunProgramIn(work.path(), ArgonRun + "MD\nCONSTV\n1\n2\nY\nN\nN\nMD\nCONSTV\n1\n3\ny\nn\nn\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(fs::file_size(work.path() / "g_r"), 3u * (4000u + 8u));
  EXPECT_EQ(fs::file_size(work.path() / "S_k"), 0u);
  EXPECT_EQ(fs::file_size(work.path() / "MD.xmol"), 0u);
}

TEST(Menu, ZeroTemperatureStartsAtRestWithoutNotANumber) {
  ScratchDirectory work;
  const ProgramResult result = RunProgramIn(work.path(), Argon + "0.001\n0\nMD\nCONSTV\n1\n1\nN\nN\nY\nEXIT\n");
  EXPECT_EQ(result.ExitStatus, 0);
  EXPECT_EQ(result.Stdout.find("NaN"), std::string::npos);
  EXPECT_EQ(ReadWholeFile(work.path() / "MD.xmol").find("NaN"), std::string::npos);
}

}  // namespace

// The main routine of a benchmark program whose runs write files: they go to
// a scratch folder that is removed at the end.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdlib>

#include "scratch.h"

inline int RunBenchmarksInScratchFolder(int argc, char** argv) {
  const ScratchWorkingDirectory scratch;
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return EXIT_FAILURE;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return EXIT_SUCCESS;
}

// GoogleTest fixtures with a fresh state, console and working directory (see fixtures.h).
#include "fixtures.h"

#include "app/system_dialog.h"
#include "argon.h"
#include "interaction/potential_tables.h"
#include "io/console.h"
#include "state/simulation_state.h"

// Resets the global simulation state around each test and puts string buffers in place of the
// console, so a dialog can be scripted and its output read back.
void SimulationTest::SetUp() { ResetSimulationState(); }

void SimulationTest::TearDown() { ResetSimulationState(); }

void SimulationTest::CaptureConsole(const std::string& input) {
  input_.str(input);
  // str() leaves the stream flags alone; an end-of-file mark from an earlier script would block
  // the new input.
  input_.clear();
  output_.str("");
  output_.clear();
  SetConsoleStreams(input_, output_);
}

void SimulationTest::DefineArgonSystem() {
  CaptureConsole(ArgonSystem);
  DefineSystem();
  BuildPotentialTable();
  BuildForceTable();
  CaptureConsole();
}

void ScratchTest::SetUp() {
  SimulationTest::SetUp();
  scratch_.emplace();
}

void ScratchTest::TearDown() {
  SimulationTest::TearDown();
  scratch_.reset();
}

// Step number of the current run (see run_progress.h).
#include "dynamics/run_progress.h"

namespace {
std::int64_t current_step = 0;
}  // namespace

void SetCurrentStep(std::int64_t step) { current_step = step; }

std::int64_t CurrentStep() { return current_step; }

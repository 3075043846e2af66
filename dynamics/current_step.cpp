// Step number of the current run (see current_step.h).
#include "dynamics/current_step.h"

namespace {
std::int64_t current_step = 0;
}  // namespace

void SetCurrentStep(std::int64_t step) { current_step = step; }

std::int64_t CurrentStep() { return current_step; }

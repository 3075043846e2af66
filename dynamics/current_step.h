// The time step a run is making, for the messages of the checks that stop a
// sick run (a broken wrap, a singular box). 0 during a run's set-up and
// before any run; the run loops count it up from 1.
#pragma once

#include <cstdint>

void SetCurrentStep(std::int64_t step);
std::int64_t CurrentStep();

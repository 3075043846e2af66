// After every measurement: one line of the measurement log, and the live
// progress line for a person watching at a terminal.
#include "dynamics/measurement_hooks.h"

#include "dynamics/measurement_log.h"
#include "io/progress.h"

void OnMeasurement(int m, int, double e_k, double u, double) {
  LogMeasurement(m, e_k, u);
  UpdateProgress(m, KineticTemperature(e_k), u);
}

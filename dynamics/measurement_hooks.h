// What the run loops report after every measurement: the measurement number
// m (1 ... M), the count M, the kinetic energy per atom e_k, the potential
// energy per atom u (tail included) and P V / N, all reduced. It must not
// change the state of the run.
#pragma once

void OnMeasurement(int m, int M, double e_k, double u, double pv);

/*
 * Holds the single shared record and resets it by assigning a fresh one.
 */
#include "state/simulation_state.h"

SimulationState State{};

void ResetSimulationState() { State = SimulationState{}; }

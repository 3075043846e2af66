// The live progress line of a long task (a run or an analysis) on standard
// error, for a person watching at a terminal:
//
//   MD run: measurement 12 of 50, 0:03 elapsed, 0:09 left, T 119.71 K, U -7.10350 eps/atom
//
// Nothing at all is written unless standard error is a terminal, and never
// anything to standard output or to a file, so scripted runs are byte for
// byte the same with or without it. The line appears only once the task has
// lasted more than a second, is redrawn in place at most four times a
// second, and is erased by EndProgress.
#pragma once

#include <functional>
#include <string_view>

// Starts timing a task of `total` steps; `label` names the task and its
// step, e.g. "MD run: measurement" or "g(r) analysis: bin". A task that was
// still open is ended first.
void BeginProgress(std::string_view label, int total);

// Step `done` (1 ... total) of the task is complete. The run form also shows
// the temperature in Kelvin and the potential energy per atom in epsilon.
void UpdateProgress(int done, double temperature_kelvin, double potential_per_atom);
void UpdateProgress(int done);

// Erases the line if one was drawn; nothing otherwise.
void EndProgress();

// Erases the line if one was drawn and keeps the task: a note may stand
// between two updates, and the next update draws the line again below it.
void ClearProgressLine();

// Tests: the descriptor the line goes to (only if it is a terminal) and the
// clock in seconds; the defaults, 2 and the monotonic clock, come back with
// ResetSimulationState.
void SetProgressOutputForTesting(int descriptor, std::function<double()> clock_seconds);

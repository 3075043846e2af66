// The pair list of the force and energy evaluations (State.Pairs.list):
// for every atom the partners j > i that may be inside the cut-off, so that
// the pairs left out need no work. Pairs left out are exact zeros of the
// literal pair loop; the list keeps its pairs in increasing order, so every
// sum over pairs, and every bit, stays as the literal loop makes it.
#pragma once

struct PairFrame;

// Makes the list hold for the current positions and box (those of frame),
// rebuilding it where the current configuration could have brought a pair
// that was left out inside the cut-off, or its row outside the table.
void UpdatePairList(const PairFrame& frame);

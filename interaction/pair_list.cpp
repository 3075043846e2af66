// Pair list in scaled coordinates with a skin. With rho the length of the
// vector of the componentwise distances |d_c| of a pair's minimum image d
// (each the distance of s_i,c - s_j,c to the nearest whole number),
//   - rho changes by at most D_i + D_j when atoms i and j move by D_i and
//     D_j (the same length of their moves, taken the same way), since
//     every |d_c| is 1-Lipschitz on the circle;
//   - the distance r = |h d| lies between rho / ||h^-1|| and ||h|| rho, and
//     rho <= sqrt(3) / 2.
// The list holds the pairs with rho < reach at its build. It stays good
// while every pair left out has r >= r_max (its row is 0, its terms exact
// zeros) and r < 2 r_max (it has a row, so the literal loop would not stop):
//   (reach - 2 max D) / ||h^-1|| >= r_max  and  ||h|| sqrt(3) / 2 < 2 r_max,
// for the current box h, so a change of the box since the build counts as
// it changes these norms. Norms are bounded above by sqrt(||.||_1 ||.||_inf),
// exact for the unit cube; a relative margin of 1e-9 covers every rounding.
// A box too large for the second bound gets a complete list.
#include "interaction/pair_list.h"

#include <algorithm>
#include <cmath>

#include "geometry/box.h"
#include "interaction/pair_kernels.h"
#include "state/simulation_state.h"

namespace {

// The skin, in scaled lengths: the list holds for moves of up to about half
// of it (about a dozen steps of the argon crystal).
constexpr double Skin = 0.06;
constexpr double Margin = 1e-9;
const double HalfDiagonal = std::sqrt(3.0) / 2.0;

// sqrt(||m||_1 ||m||_inf) >= ||m||_2.
double NormBound(const Matrix3& m) {
  double columns = 0.0;
  double rows = 0.0;
  for (int a = 0; a < 3; ++a) {
    columns = std::max(columns, std::fabs(m[0][a]) + std::fabs(m[1][a]) + std::fabs(m[2][a]));
    rows = std::max(rows, std::fabs(m[a][0]) + std::fabs(m[a][1]) + std::fabs(m[a][2]));
  }
  return std::sqrt(columns * rows);
}

// The squared length of an atom's move from s0 to s, each coordinate taken
// the short way round the circle: min(|t|, 1 - |t|) for t = s - s0 in
// [-1, 1]: the minimum image's |d| (1 - |t| is exact where it is the
// smaller), without its truncation and branches.
double MoveSquared(const Vec3& s, const Vec3& s0) {
  double sum = 0.0;
  for (int c = 0; c < 3; ++c) {
    const double t = std::fabs(s[c] - s0[c]);
    const double d = std::min(t, 1.0 - t);
    sum += d * d;
  }
  return sum;
}

bool InsideUnitBox(const Vec3& s) {
  return s[0] >= 0.0 && s[0] <= 1.0 && s[1] >= 0.0 && s[1] <= 1.0 && s[2] >= 0.0 && s[2] <= 1.0;
}

// No pair of any configuration in the box can lie beyond twice the cut-off.
bool BoxBoundsEveryPair() {
  return NormBound(State.BoxMatrix) * HalfDiagonal < 2.0 * State.r_max * (1.0 - Margin);
}

// An upper bound of ||h^-1|| (infinite for a box that cannot be inverted),
// from the box itself rather than from BoxMatrixInverse, which a caller may
// not have brought up to date.
double InverseNormBound() {
  const BoxInverse box = InvertBoxMatrix(State.BoxMatrix);
  return box.invertible ? NormBound(box.inverse) : HUGE_VAL;
}

bool ListStillHolds(const PairList& list) {
  const int n = State.NumAtoms;
  if (list.num_atoms != n || list.r_max != State.r_max) return false;
  const bool bounded = BoxBoundsEveryPair();
  if (list.complete) return !bounded;  // a bounded box deserves a shorter list
  if (!bounded) return false;
  const double inverse_norm = InverseNormBound();
  double largest_move_squared = 0.0;
  bool inside = true;
  for (int i = 0; i < n; ++i) {
    const Vec3& s = State.Position[i];
    inside = inside && InsideUnitBox(s);
    largest_move_squared = std::max(largest_move_squared, MoveSquared(s, list.positions[i]));
  }
  if (!inside) return false;
  const double left = list.reach - 2.0 * std::sqrt(largest_move_squared);
  // Not a number anywhere fails the test, and the list is rebuilt.
  return left / inverse_norm >= State.r_max * (1.0 + Margin);
}

void BuildList(PairList& list, const PairFrame& frame) {
  const int n = State.NumAtoms;
  const bool inside = std::all_of(State.Position.begin(), State.Position.begin() + n, InsideUnitBox);
  const double inverse_norm = InverseNormBound();
  list.num_atoms = n;
  list.r_max = State.r_max;
  list.complete = !inside || !BoxBoundsEveryPair() || !std::isfinite(inverse_norm);
  list.reach = list.complete ? HUGE_VAL : State.r_max * inverse_norm * (1.0 + 2.0 * Margin) + Skin;
  list.positions.assign(State.Position.begin(), State.Position.begin() + n);
  list.start.assign(n + 1, 0);
  list.partners.assign(n * (n - 1) / 2 + PairLanePadding, 0);
  ActivePairKernels().list(frame, list.reach * list.reach, list);
  ++list.num_builds;
}

}  // namespace

void UpdatePairList(const PairFrame& frame) {
  PairList& list = State.Pairs.list;
  if (!ListStillHolds(list)) BuildList(list, frame);
}

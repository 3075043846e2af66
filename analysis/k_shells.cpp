// Reciprocal-space shells. The k-points are listed in enumeration order
// (z outermost, x innermost), sorted by |k|^2 with a stable insertion sort so
// that equal lengths keep that order, and cut into shells wherever |k|^2 moves
// by more than KShellTolerance. Each point carries the sign images that, with
// S(k) = S(-k), stand for all its sign variants.
#include "analysis/k_shells.h"

#include <cmath>
#include <vector>

#include "analysis/structure_factor.h"
#include "state/constants.h"
#include "state/simulation_state.h"

namespace {

struct KPointRow {
  double k_squared;
  Vec3 k;
};

// Every octant point strictly inside the sphere, in enumeration order.
std::vector<KPointRow> EnumerateKPoints(int num_atoms) {
  const double x = std::pow(FourThirdsPiTruncated * num_atoms, 1.0 / 3.0);
  const double wigner_seitz_radius = 1.0 / x;
  const double k_max = TwoPiTruncated / wigner_seitz_radius;
  // 1.6 <= X < 10 for 1 <= N <= MaxAtoms, so the bound fits an int.
  const int max_index = static_cast<int>(std::trunc(1.0 / wigner_seitz_radius));
  std::vector<KPointRow> rows;
  rows.reserve(static_cast<std::size_t>(std::trunc(k_max * k_max * k_max * KPointsPerKVolume)));
  for (int nz = 0; nz <= max_index; ++nz)
    for (int ny = 0; ny <= max_index; ++ny)
      for (int nx = 0; nx <= max_index; ++nx) {
        const Vec3 k{TwoPiTruncated * nx, TwoPiTruncated * ny, TwoPiTruncated * nz};
        const double k_squared = k[0] * k[0] + k[1] * k[1] + k[2] * k[2];
        if (k_squared < k_max * k_max) rows.push_back({k_squared, k});
      }
  return rows;
}

// Each row moves up past the earlier rows with a larger |k|^2 only.
void InsertionSortByLength(std::vector<KPointRow>& rows) {
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const KPointRow row = rows[i];
    std::size_t j = i;
    for (; j > 0 && rows[j - 1].k_squared > row.k_squared; --j) rows[j] = rows[j - 1];
    rows[j] = row;
  }
}

// Shell sizes and radii from the sorted rows; the last shell is closed at the end.
void FillShells(const std::vector<KPointRow>& rows) {
  State.KShellMagnitude.clear();
  State.KShellSize.clear();
  State.NumKShells = 0;
  if (rows.empty()) return;
  double shell_k_squared = rows.front().k_squared;
  int shell_size = 0;
  for (const KPointRow& row : rows) {
    if (std::fabs(row.k_squared - shell_k_squared) > KShellTolerance) {
      State.KShellMagnitude.push_back(std::sqrt(shell_k_squared));
      State.KShellSize.push_back(shell_size);
      shell_k_squared = row.k_squared;
      shell_size = 0;
    }
    ++shell_size;
  }
  State.KShellMagnitude.push_back(std::sqrt(shell_k_squared));
  State.KShellSize.push_back(shell_size);
  State.NumKShells = static_cast<int>(State.KShellSize.size());
}

bool IsZeroComponent(double k_c) { return std::fabs(k_c * InverseTwoPiTruncated) < 0.5; }

// Image 1 is k itself. With no zero component the x, y and z components are
// negated in turn; with one zero component c the component after c
// (cyclically) is negated; with two or three zeros k has no other image.
void FillImages(const KPointRow& row, std::array<Vec3, 4>& images, int& image_count) {
  images = {};
  images[0] = row.k;
  int num_zeros = 0;
  int zero_component = 0;
  for (int c = 0; c < 3; ++c)
    if (IsZeroComponent(row.k[c])) {
      ++num_zeros;
      zero_component = c;
    }
  if (num_zeros == 0) {
    for (int c = 0; c < 3; ++c) {
      images[c + 1] = row.k;
      images[c + 1][c] = -row.k[c];
    }
    image_count = 4;
  } else if (num_zeros == 1) {
    const int negated = (zero_component + 1) % 3;
    images[1] = row.k;
    images[1][negated] = -row.k[negated];
    image_count = 2;
  } else {
    image_count = 1;
  }
}

}  // namespace

void SetupKShells() {
  std::vector<KPointRow> rows;
  if (State.NumAtoms >= 1 && State.NumAtoms <= MaxAtoms) rows = EnumerateKPoints(State.NumAtoms);
  InsertionSortByLength(rows);
  State.NumKPoints = static_cast<int>(rows.size());
  FillShells(rows);
  State.KPointImage.assign(rows.size(), {});
  State.KPointImageCount.assign(rows.size(), 0);
  for (std::size_t m = 0; m < rows.size(); ++m) FillImages(rows[m], State.KPointImage[m], State.KPointImageCount[m]);
  State.SkPerShell.assign(static_cast<std::size_t>(State.NumKShells), 0.0);
  LayOutStructureFactor();
}

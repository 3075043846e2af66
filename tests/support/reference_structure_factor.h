// The structure factor per shell summed image by image, exactly as defined:
// per pair, per shell, per k-point c_m = (cos(k_1 . r) + ... + cos(k_g . r)) / g,
// A_s = (c_1 + ... + c_n) / n, SkPerShell(s) += A_s; finally x (2/N) + 1.
// The reference for the factorised ComputeSkPerShell (tests and benchmarks).
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

#include "geometry/pair_geometry.h"
#include "state/simulation_state.h"

inline std::vector<double> ReferenceSkPerShell() {
  std::vector<double> sk(static_cast<std::size_t>(State.NumKShells), 0.0);
  const int n_atoms = State.NumAtoms;
  for (int i = 0; i < n_atoms - 1; ++i)
    for (int j = i + 1; j < n_atoms; ++j) {
      const Vec3 r = ComputePairGeometry(State.Position[i], State.Position[j], State.BoxMatrix).x;
      std::size_t m = 0;
      for (std::size_t s = 0; s < sk.size(); ++s) {
        const int shell_size = State.KShellSize[s];
        double shell_sum = 0.0;
        for (int p = 0; p < shell_size; ++p, ++m) {
          const int images = State.KPointImageCount[m];
          double image_sum = 0.0;
          for (int g = 0; g < images; ++g) {
            const Vec3& k = State.KPointImage[m][static_cast<std::size_t>(g)];
            image_sum += std::cos(k[0] * r[0] + k[1] * r[1] + k[2] * r[2]);
          }
          shell_sum += image_sum / images;
        }
        sk[s] += shell_sum / shell_size;
      }
    }
  for (double& value : sk) value = value * (2.0 / n_atoms) + 1.0;
  return sk;
}

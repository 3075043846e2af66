// One XMOL frame, built whole and appended in one write so that the file
// holds complete frames only.
#include "analysis/xmol.h"

#include <array>
#include <string>
#include <string_view>

#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

// Corners of the unit cube: origin, the three edges, the three face
// diagonals, the body diagonal.
constexpr std::array<Vec3, 8> BoxCorners{{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}}};

// "label x y z" for the scaled vector s: L (H s), row by row of H.
void AppendAtomLine(std::string& frame, std::string_view label, const Vec3& s) {
  const Matrix3& h = State.BoxMatrix;
  frame += label;
  for (int a = 0; a < 3; ++a) {
    if (a > 0) frame += ' ';
    AppendFixed(frame, AngstromOf(h[a][0] * s[0] + h[a][1] * s[1] + h[a][2] * s[2]), 12, 8);
  }
  frame += '\n';
}

}  // namespace

void WriteXmolFrame() {
  std::string frame;
  // A count line, the title and a line of 43 characters per atom and corner.
  frame.reserve(18 + 43 * static_cast<std::size_t>(State.NumAtoms + 8));
  frame += ' ';
  frame += FormatInteger(static_cast<long long>(State.NumAtoms) + 8, 5);
  frame += "\nXMOL DATA\n";
  for (const Vec3& corner : BoxCorners) AppendAtomLine(frame, "O ", corner);
  for (int i = 0; i < State.NumAtoms; ++i) AppendAtomLine(frame, "C ", State.Position[static_cast<std::size_t>(i)]);
  AppendToFile(XmolFile, frame);
}

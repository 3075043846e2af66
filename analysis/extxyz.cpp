// One extended XYZ frame, built whole and appended in one write so that the
// file holds complete frames only.
#include "analysis/extxyz.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "io/file_names.h"
#include "io/files.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

struct Element {
  std::string_view symbol;
  double mass;  // u
};

// Standard atomic weights (IUPAC, abridged to five significant digits; the
// conventional 39.948 for argon, whose weight varies in nature) and, for
// radon, which has no stable isotope, the mass number of its longest-lived
// isotope.
constexpr std::array<Element, 6> NobleGases = {{{"He", 4.0026},
                                                {"Ne", 20.180},
                                                {"Ar", 39.948},
                                                {"Kr", 83.798},
                                                {"Xe", 131.29},
                                                {"Rn", 222.0}}};

// Farthest a mass may lie from an element's to be named after it, in u.
// The noble gases lie more than twice this apart, so at most one is within
// reach, and it is the nearest.
constexpr double MassTolerance = 1.0;

// " %15.8f" each: std::to_chars gives printf's correctly rounded digits at a
// fraction of its cost, and a frame has three per atom.
void AppendNumbers(std::string& text, const std::array<double, 3>& values) {
  constexpr int Width = 15;
  for (const double value : values) {
    std::array<char, 352> digits{};  // the longest fixed form of a double with 8 decimals
    const auto [end, error] =
        std::to_chars(digits.data(), digits.data() + digits.size(), value, std::chars_format::fixed, 8);
    const std::string_view field(digits.data(), error == std::errc{} ? end - digits.data() : 0);
    text += ' ';
    if (field.size() < Width) text.append(Width - field.size(), ' ');
    text += field;
  }
}

// The Cartesian position of a scaled vector s in Angstrom: L (h s).
std::array<double, 3> Cartesian(const Vec3& s) {
  const Matrix3& h = State.BoxMatrix;
  std::array<double, 3> x{};
  for (int a = 0; a < 3; ++a) x[a] = AngstromOf(h[a][0] * s[0] + h[a][1] * s[1] + h[a][2] * s[2]);
  return x;
}

std::string CommentLine(int m) {
  const Matrix3& h = State.BoxMatrix;
  std::string line = "Lattice=\"";
  for (int edge = 0; edge < 3; ++edge) {
    std::array<char, 128> vector{};
    std::snprintf(vector.data(), vector.size(), "%s%.8f %.8f %.8f", edge > 0 ? " " : "", AngstromOf(h[0][edge]),
                  AngstromOf(h[1][edge]), AngstromOf(h[2][edge]));
    line += vector.data();
  }
  const std::int64_t step = static_cast<std::int64_t>(m) * State.MeasureInterval;
  std::array<char, 160> rest{};
  std::snprintf(rest.data(), rest.size(),
                "\" Properties=species:S:1:pos:R:3 Time=%.8f Step=%lld Run=%d pbc=\"T T T\"\n",
                PicosecondsOf(MeasurementTime(m)), static_cast<long long>(step), State.RunNumber);
  return line + rest.data();
}

}  // namespace

std::string_view NobleGasOfMass(double mass) {
  for (const Element& element : NobleGases)
    if (std::fabs(mass - element.mass) <= MassTolerance) return element.symbol;
  return "X";
}

void WriteExtxyzFrame(int m) {
  const std::string_view symbol = NobleGasOfMass(State.ParticleMass);
  std::string frame = std::to_string(State.NumAtoms) + '\n' + CommentLine(m);
  for (int i = 0; i < State.NumAtoms; ++i) {
    frame += symbol;
    AppendNumbers(frame, Cartesian(State.Position[static_cast<std::size_t>(i)]));
    frame += '\n';
  }
  AppendToFile(ExtxyzFile, frame);
}

// Number formatting: the edit-descriptor fields of the tables and the
// trajectory, an XMOL frame of the 108-atom crystal written to MD.xmol, each
// against the same work done with the C library's %f and %e conversions
// (tests/support/reference_format.h, the formatter the program had before).
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "analysis/xmol.h"
#include "io/files.h"
#include "io/format.h"
#include "state/simulation_state.h"
#include "state/units.h"
#include "tests/support/benchmark_main.h"
#include "tests/support/crystals.h"
#include "tests/support/reference_format.h"
#include "tests/support/test_random.h"

namespace {

// Values as the tables hold them: positions, means, errors, correlation times.
std::vector<double> TableValues() {
  TestRandom random(7);
  std::vector<double> values(2000);
  for (double& v : values) v = (random.Uniform() - 0.3) * (random.Percent(50) ? 20.0 : 0.05);
  return values;
}

using Formatter = std::string (*)(double value, int width, int decimals);

// Arguments: the descriptor (0 for F12.6, 1 for E12.6) and 0 for the
// reference, 1 for the program's formatter.
void BM_FormatField(benchmark::State& state) {
  const std::vector<double> values = TableValues();
  const bool exponent = state.range(0) != 0;
  const bool literal = state.range(1) == 0;
  const Formatter format = exponent ? (literal ? ReferenceFormatExponent : FormatExponent)
                                    : (literal ? ReferenceFormatFixed : FormatFixed);
  state.SetLabel(std::string(exponent ? "E12.6 " : "F12.6 ") + (literal ? "literal" : "production"));
  for (auto _ : state)
    for (const double v : values) benchmark::DoNotOptimize(format(v, 12, 6));
  state.SetItemsProcessed(state.iterations() * static_cast<long long>(values.size()));
}

// The frame as the program wrote it before: the same lines, the reference
// formatter.
void LiteralXmolFrame() {
  static constexpr Vec3 corners[8] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                      {1, 1, 0}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}};
  std::string frame = " " + FormatInteger(State.NumAtoms + 8, 5) + "\nXMOL DATA\n";
  const auto line = [&frame](std::string_view label, const Vec3& s) {
    const Matrix3& h = State.BoxMatrix;
    frame += label;
    for (int a = 0; a < 3; ++a) {
      if (a > 0) frame += ' ';
      frame += ReferenceFormatFixed(AngstromOf(h[a][0] * s[0] + h[a][1] * s[1] + h[a][2] * s[2]), 12, 8);
    }
    frame += '\n';
  };
  for (const Vec3& corner : corners) line("O ", corner);
  for (int i = 0; i < State.NumAtoms; ++i) line("C ", State.Position[static_cast<std::size_t>(i)]);
  AppendToFile("MD.xmol", frame);
}

void BM_XmolFrame(benchmark::State& state) {
  PlaceCrystal(FaceCentredBasis, 3, DeformedBox);
  DisplaceAtoms(0.02);
  State.SupercellEdge = 17.20664;
  const bool literal = state.range(0) == 0;
  state.SetLabel(literal ? "literal" : "production");
  int frames = 0;
  for (auto _ : state) {
    if (frames++ % 1000 == 0) CreateEmptyFile("MD.xmol");  // the file stays small
    if (literal)
      LiteralXmolFrame();
    else
      WriteXmolFrame();
  }
}

}  // namespace

BENCHMARK(BM_FormatField)->ArgsProduct({{0, 1}, {0, 1}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_XmolFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// MD.xmol goes to a scratch folder.
int main(int argc, char** argv) { return RunBenchmarksInScratchFolder(argc, argv); }

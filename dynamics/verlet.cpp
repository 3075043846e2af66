// Velocity-Verlet run loop shared by both ensembles. The order of every
// operation below is part of the results: the dynamics is chaotic, and a
// rerun must give the same trajectory bit for bit.
#include "dynamics/verlet.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "analysis/extxyz.h"
#include "analysis/pair_distribution.h"
#include "analysis/structure_factor.h"
#include "analysis/xmol.h"
#include "dynamics/box.h"
#include "dynamics/kinetic_energy.h"
#include "dynamics/measurement_log.h"
#include "geometry/box.h"
#include "interaction/forces.h"
#include "interaction/pair_kernels.h"
#include "io/fatal.h"
#include "io/file_names.h"
#include "io/files.h"
#include "io/format.h"
#include "io/progress.h"
#include "io/signals.h"
#include "state/simulation_state.h"
#include "state/units.h"

namespace {

// The inertia of the box in every run.
constexpr double RunBoxMass = 20.0;

bool IsFinite(const Vec3& v) { return std::isfinite(v[0]) && std::isfinite(v[1]) && std::isfinite(v[2]); }

// A coordinate that is not finite after the step means the numbers
// overflowed, not that the atom moved too far.
[[noreturn]] void StopOnBrokenWrap(int atom, int component, double coordinate) {
  const char* const names[3] = {"x", "y", "z"};
  const std::string where = "atom " + FormatFreeInteger(atom + 1);
  const std::string when = " in time step " + FormatFreeInteger(State.CurrentStep);
  const std::string what = " (its scaled " + std::string(names[component]) + " coordinate is " +
                           FormatFreeReal(coordinate) + " after the periodic wrap)";
  const bool overflow = !std::isfinite(coordinate) || !IsFinite(State.Velocity[atom]) ||
                        !IsFinite(State.Acceleration[atom]);
  if (overflow)
    Refuse(where + " overflowed" + when + what +
           ": its position, velocity or acceleration is no longer a finite number; choose a smaller time step or "
           "temperature");
  Refuse(where + " moved half a box edge or more" + when + what + "; choose a smaller time step");
}

// The atoms' coordinates as one run of doubles, atom after atom.
static_assert(sizeof(AtomArray) == sizeof(double) * 3 * MaxAtoms);
double* CoordinatesOf(AtomArray& atoms) { return atoms[0].data(); }

void SetUpRun() {
  State.CurrentStep = 0;
  CreateEmptyFile(GrSampleFile);
  CreateEmptyFile(SkSampleFile);
  State.BoxMass = RunBoxMass;
  ResetBox();
  InvertBox();
  ComputeMetricCoupling();
  ComputeForces(ForceOutputs::ForMeasurement);
  State.NumGrSamples = 0;
  State.NumSkSamples = 0;
}

// Measures the configuration; returns e_k.
double Measure(int m, bool skip_sampling, bool calc_gr, bool calc_sk, bool print_positions) {
  const double kinetic_energy = KineticEnergy();
  // The step before (or the set-up) evaluated the forces for this measurement.
  const double potential_energy = State.PotentialEnergyOfForces;
  if (!skip_sampling) {
    if (calc_gr) {
      SampleGr();
      ++State.NumGrSamples;
    }
    if (calc_sk) {
      SampleSk();
      ++State.NumSkSamples;
    }
    if (print_positions) {
      WriteXmolFrame();
      WriteExtxyzFrame(m);
    }
  }
  LogMeasurement(m, kinetic_energy, potential_energy);
  UpdateProgress(m, KineticTemperature(kinetic_energy), potential_energy);
  return kinetic_energy;
}

// The files of a long run can outgrow the disk: said after the first
// measurement, from what it wrote, rather than hours later at the full disk.
void WarnIfTheDiskFillsFirst(std::uintmax_t bytes_at_start, int measurements) {
  const std::uintmax_t now = StartedFilesBytes();
  const std::optional<std::uintmax_t> free_bytes = WorkingFolderFreeBytes();
  if (now <= bytes_at_start || !free_bytes) return;
  const std::string warning = DiskShortfallWarning(now - bytes_at_start, measurements, *free_bytes);
  if (!warning.empty()) WriteNote(warning);
}

std::string ByteText(double bytes) {
  if (bytes >= 1e9) return MessageReal(bytes / 1e9) + " GB";
  if (bytes >= 1e6) return MessageReal(bytes / 1e6) + " MB";
  if (bytes >= 1e3) return MessageReal(bytes / 1e3) + " kB";
  return MessageReal(bytes) + " bytes";
}

// The box's volume at a run's measurements.
struct VolumeRange {
  double lowest = 0.0;
  double highest = 0.0;
  double sum = 0.0;
  int count = 0;
};

void AddVolume(VolumeRange& range, double volume) {
  range.lowest = range.count == 0 ? volume : std::min(range.lowest, volume);
  range.highest = range.count == 0 ? volume : std::max(range.highest, volume);
  range.sum += volume;
  ++range.count;
}

// The reference volume where no measurement was made.
double MeanVolume(const VolumeRange& range) { return range.count > 0 ? range.sum / range.count : 1.0; }

// A constant-pressure run starts from the reference box at rest and nothing
// damps the box: where the reference volume lies far from the equilibrium
// one, the box swings past it and back for the whole run, and the run's
// means are those of the swing. Thermal breathing of a hundred atoms stays
// within a few per cent; beyond 5 % either way the means deserve a word.
void NoteVolumeSwing(const VolumeRange& range) {
  if (range.count < 2) return;
  const double mean = MeanVolume(range);
  if (!(mean > 0.0)) return;
  const double half_range = 0.5 * (range.highest - range.lowest);
  if (!(half_range > 0.05 * mean)) return;
  const double mean_density = PerCubicCentimetreOf(State.NumAtoms / CubicAngstromOf(mean));
  WriteNote("note: the box's volume swung between " + MessageReal(CubicAngstromOf(range.lowest)) + " and " +
            MessageReal(CubicAngstromOf(range.highest)) + " Angstrom^3 in this run, " +
            MessageReal(std::round(100.0 * half_range / mean)) + " % either way of its mean of " +
            MessageReal(CubicAngstromOf(mean)) +
            ": a constant-pressure run starts from the reference box at rest and nothing damps the box, so the run's "
            "mean pressure and volume are those of the swing, not of the equilibrium; a density answer nearer the "
            "run's mean density, " + MessageReal(mean_density) + " cm^-3, starts the box nearer its equilibrium");
}

}  // namespace

std::string DiskShortfallWarning(std::uintmax_t first_measurement_bytes, int measurements, std::uintmax_t free_bytes) {
  if (first_measurement_bytes == 0 || measurements < 2) return {};
  const auto left = static_cast<std::uintmax_t>(measurements - 1);
  const std::uintmax_t whole = free_bytes / first_measurement_bytes;  // further measurements that fit
  if (whole >= left) return {};
  const double needed = static_cast<double>(first_measurement_bytes) * static_cast<double>(left);
  return "warning: this run's files will grow by about " + ByteText(needed) + " more (" +
         ByteText(static_cast<double>(first_measurement_bytes)) + " a measurement), but the disk of the working "
         "folder has " + ByteText(static_cast<double>(free_bytes)) + " free: it will be full at about measurement " +
         FormatFreeInteger(static_cast<long long>(whole) + 2) + " of " + FormatFreeInteger(measurements) +
         " (the files keep whole records up to there); measure less often, leave out positions or samples, or "
         "make room";
}

void AdvancePositions(double dt, double dt2) {
  const int count = 3 * State.NumAtoms;
  if (ActivePairKernels().drift(count, CoordinatesOf(State.Position), CoordinatesOf(State.Velocity),
                                CoordinatesOf(State.Acceleration), dt, dt2))
    return;
  // The first coordinate, in atom order, that the wrap left outside.
  for (int i = 0; i < State.NumAtoms; ++i)
    for (int c = 0; c < 3; ++c)
      if (const double s = State.Position[i][c]; !(s >= 0.0 && s <= 1.0)) StopOnBrokenWrap(i, c, s);
  FailWithMessage("internal error: the drift kernel and the wrap rule disagree", ExitRefused);
}

void AdvanceVelocities(double dt) {
  ActivePairKernels().kick(3 * State.NumAtoms, CoordinatesOf(State.Velocity), CoordinatesOf(State.Acceleration),
                           CoordinatesOf(State.AccelerationOld), dt);
}

void RunDynamics(TimeStepRoutine time_step, double& mean_kinetic_energy, bool skip_sampling, bool calc_gr,
                 bool calc_sk, bool print_positions) {
  SetUpRun();
  BeginProgress(skip_sampling ? "QUENCH run: measurement" : "MD run: measurement", State.NumMeasurements);
  const int num_measurements = State.NumMeasurements;
  const int interval = State.MeasureInterval;
  double kinetic_energy_sum = 0.0;
  std::int64_t step = 0;
  const std::uintmax_t bytes_at_start = StartedFilesBytes();
  VolumeRange volumes;
  for (int m = 1; m <= num_measurements; ++m) {
    for (int k = 1; k <= interval; ++k) {
      State.CurrentStep = ++step;
      time_step(State.TimeStep, k == interval);
      StopIfInterrupted();  // SIGINT, SIGTERM, SIGHUP end the run here, between steps
    }
    const double e_k = Measure(m, skip_sampling, calc_gr, calc_sk, print_positions);
    kinetic_energy_sum = e_k + kinetic_energy_sum;
    AddVolume(volumes, BoxVolume(State.BoxMatrix));
    if (m == 1) WarnIfTheDiskFillsFirst(bytes_at_start, num_measurements);
  }
  EndProgress();
  if (!skip_sampling) {
    State.SampledMeanVolume = MeanVolume(volumes);
    NoteVolumeSwing(volumes);
  }
  // No measurement, no mean: 0 rather than 0 / 0.
  const double mean = num_measurements > 0 ? State.NumAtoms * (kinetic_energy_sum / num_measurements) : 0.0;
  State.MeanKineticEnergy = mean;
  mean_kinetic_energy = mean;
}

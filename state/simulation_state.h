// The one global record of all data that more than one routine shares.
//
// Positions and velocities are scaled coordinates (fractions of the box edge
// vectors); lengths are in supercell edges, energies in epsilon, masses in
// particle masses, times in TimeUnit. Atom numbers run from 1 in the physics;
// atom i lives at index i - 1 of the per-atom arrays. Matrices are indexed
// [row][column] from 0. The record is zero-filled at program start.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "state/console_state.h"
#include "state/limits.h"
#include "state/pair_workspace.h"
#include "state/structure_factor_workspace.h"

struct PairKernels;


using Vec3 = std::array<double, 3>;
using Matrix3 = std::array<Vec3, 3>;
// Three interpolation coefficients per row; row 0 serves distances beyond
// the grid. Each row on 32 bytes of its own, so that the pair kernels' load
// of a row never straddles two cache lines.
struct alignas(32) TableRow : Vec3 {};
using InteractionTable = std::array<TableRow, NumGridIntervals + 1>;
using AtomArray = std::array<Vec3, MaxAtoms>;

inline constexpr Matrix3 IdentityMatrix{{{1.0, 0.0, 0.0}, {0.0, 1.0, 0.0}, {0.0, 0.0, 1.0}}};

struct SimulationState {
  // System definition.
  int NumCellsPerEdge = 0;
  std::string PlacementMethod;  // 4 characters as typed, blank-filled
  double Density = 0.0;         // cm^-3 as typed, then Angstrom^-3
  double AtomsPerCell = 0.0;
  int NumAtoms = 0;
  double SupercellEdge = 0.0;   // Angstrom; also the length unit
  double Sigma = 0.0;           // Angstrom as typed, then reduced
  double Epsilon = 0.0;         // Kelvin
  double ParticleMass = 0.0;    // atomic mass units
  double LatticeConstant = 0.0; // reduced

  // Unit system (SI).
  double EnergyUnit = 0.0;
  double LengthUnit = 0.0;
  double MassUnit = 0.0;
  double TimeUnit = 0.0;
  double PressureUnit = 0.0;

  // Random numbers.
  std::int32_t RandSeed = 0;  // the generator's whole state
  std::int32_t Seed = 0;      // the state the session's generator started from

  // Run settings.
  double TimeStep = 0.0;
  double Temperature = 0.0;  // Kelvin
  int MeasureInterval = 0;
  int NumMeasurements = 0;
  double TargetPressure = 0.0;  // reduced
  // The three Y/N answers of an MD run; they keep their values from one MD
  // run to the next (an answer other than Y or N changes nothing).
  bool CalcGr = false;
  bool CalcSk = false;
  bool PrintPositions = false;

  // The run being made, as the measurement log names it.
  int RunNumber = 0;  // 1, 2, ... in the session; 0 before the first run
  bool QuenchRun = false;
  bool ConstantPressureRun = false;

  // Run progress and results.
  std::int64_t CurrentStep = 0;  // time step the run is making; 0 in its set-up and before any run
  double MeanKineticEnergy = 0.0;
  int NumGrSamples = 0;
  int NumSkSamples = 0;
  // The mean volume of the box over the measurements of the latest MD run,
  // where its samples were taken (reduced: 1 at constant volume). Its g(r)
  // is normalised with the reference volume, its S(k) taken at the
  // reference box's wave vectors.
  double SampledMeanVolume = 1.0;
  // The most of a sample file that an analysis reads at once and holds; a
  // longer one is streamed (a test sets 0 to stream every file).
  std::size_t HeldSampleFileBytes = std::size_t{16} << 20;

  // Per-atom arrays.
  AtomArray Position{};
  AtomArray Velocity{};
  AtomArray Acceleration{};
  AtomArray AccelerationOld{};

  // Box.
  Matrix3 BoxMatrix{};
  Matrix3 BoxVelocity{};
  Matrix3 BoxAcceleration{};
  Matrix3 BoxAccelerationOld{};
  Matrix3 BoxMatrixInverse{};
  Matrix3 MetricCoupling{};
  Matrix3 PressureTensor{};
  double BoxMass = 0.0;

  // Force evaluation: the pair-kernel path chosen by a test or benchmark
  // (null: the widest path this processor runs), a count of evaluations and
  // the scratch kept between evaluations.
  const PairKernels* ChosenPairKernels = nullptr;
  double PotentialEnergyOfForces = 0.0;  // per atom, tail included: of the latest evaluation for a measurement
  double ShiftedPotentialOfForces = 0.0;  // per atom, shifted to 0 at the cut-off, no tail: the same evaluation
  std::int64_t NumForceEvaluations = 0;
  KeptPairs Pairs;  // the force evaluation's scratch: a block of atoms' pairs

  // Interaction tables.
  double r_min = 0.0;
  double Delta_r = 0.0;
  double r_max = 0.0;
  double TailCorrection = 0.0;
  InteractionTable PotentialTable{};
  InteractionTable ForceTable{};

  // Reciprocal space: one entry per shell or per k-point.
  int NumKShells = 0;
  int NumKPoints = 0;
  std::vector<double> KShellMagnitude;
  std::vector<int> KShellSize;
  std::vector<std::array<Vec3, 4>> KPointImage;  // up to four sign images per k-point
  std::vector<int> KPointImageCount;
  std::vector<double> SkPerShell;
  StructureFactorWorkspace SkWorkspace;
  KeptPairs GrPairs;  // the geometry of the g(r) sample's pairs

  // The console dialog, the progress line and the files of the session.
  ConsoleState Console;
  ProgressState Progress;
  FilesState Files;
};

extern SimulationState State;

// Puts every field back to its program-start value, the console's streams
// and the progress line's output included (tests run many systems in one
// process).
void ResetSimulationState();

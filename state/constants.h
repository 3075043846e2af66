// Numerical constants of the model, each kept exactly as the program has
// always used it. Several are truncated forms of well-known values; the
// results (tables, tail correction, random deviates, k-shells, the unit
// system) depend on these exact digits, so they must not be replaced by more
// precise values. Where a constant is derived from another, it is written as
// that derivation, and the compiler checks that it gives the digits the
// program has always held.
#pragma once

// Circle constants. Pi to ten significant digits, 3.141592654, gives the
// factors of the tail correction, the g(r) shells and the k-sphere.
inline constexpr double PiTenDigits = 3.141592654;

// 8 pi: the Lennard-Jones tail-correction prefactor.
inline constexpr double EightPiTruncated = 8.0 * PiTenDigits;
static_assert(EightPiTruncated == 25.132741232);

// 4 pi: the shell-volume factor of the g(r) normalisation.
inline constexpr double FourPiTruncated = 4.0 * PiTenDigits;
static_assert(FourPiTruncated == 12.566370616);

// 4 pi / 3: the sphere-volume factor behind the Wigner-Seitz radius of the
// wave-vector set-up.
inline constexpr double FourThirdsPiTruncated = 4.0 / 3.0 * PiTenDigits;
static_assert(FourThirdsPiTruncated == 4.1887902053333335);

// 2 pi cut to ten significant digits on its own, 6.283185307: the angle
// factor of the Box-Muller pairs and the reciprocal-lattice spacing. It is
// not twice PiTenDigits (that would end in ...308).
inline constexpr double TwoPiTruncated = 6.283185307;

// Reciprocal-lattice points per unit k-volume of the reference box, sizing
// the wave-vector list: (4 pi / 3) / (2 pi)^3.
inline constexpr double KPointsPerKVolume = FourThirdsPiTruncated / (TwoPiTruncated * TwoPiTruncated * TwoPiTruncated);
static_assert(KPointsPerKVolume == 0.01688686394404258);

// 1 / (2 pi): turns a wave-vector component back into its integer index.
inline constexpr double InverseTwoPiTruncated = 1.0 / TwoPiTruncated;
static_assert(InverseTwoPiTruncated == 0.15915494309644432);

// Physical constants of the unit system, exactly as the dialog has always
// used them.
// Boltzmann constant, J/K. The program's own value, 1.4e-5 (relative) above
// the exact SI value 1.380649e-23 J/K (CODATA 2018); every unit of a run
// derives from it, so it stays.
inline constexpr double BoltzmannConstant = 1.3806686228128e-23;
// Atomic mass unit, kg: CODATA 2018's 1.66053906660e-27 kg cut to six digits.
inline constexpr double AtomicMassUnit = 1.66053e-27;
// Angstrom, m (exact by definition).
inline constexpr double Angstrom = 1e-10;

// cm^-3 to Angstrom^-3: the reciprocal of 10^24 held in single precision.
inline constexpr double DensityPerCubicCentimetre = 1.0 / static_cast<double>(1e24f);
static_assert(DensityPerCubicCentimetre == 9.999999861515724e-25);

// 1e-9 held in single precision: |k|^2 values closer than this share a shell.
inline constexpr double KShellTolerance = static_cast<double>(1e-9f);
static_assert(KShellTolerance == 9.999999717180685e-10);

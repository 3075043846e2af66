// Numerical constants of the model, each kept exactly as the program has
// always used it. Several are truncated forms of well-known values; the
// results (tables, tail correction, random deviates) depend on these exact
// digits, so they must not be replaced by more precise values.
#pragma once

// 8 pi to ten significant digits; the Lennard-Jones tail-correction prefactor.
inline constexpr double EightPiTruncated = 25.132741232;

// 2 pi to ten significant digits; the angle factor of the Box-Muller pairs.
inline constexpr double TwoPiTruncated = 6.283185307;

// Physical constants of the unit system, exactly as the dialog uses them.
inline constexpr double BoltzmannConstant = 1.3806686228128e-23;  // J/K
inline constexpr double AtomicMassUnit = 1.66053e-27;             // kg
inline constexpr double Angstrom = 1e-10;                         // m
// cm^-3 to Angstrom^-3: the reciprocal of 10^24 as held in single precision.
inline constexpr double DensityPerCubicCentimetre = 9.999999861515724e-25;

// 4 pi to ten significant digits; the shell-volume factor of the g(r) normalisation.
inline constexpr double FourPiTruncated = 12.566370616;

// 4 pi / 3 as the wave-vector set-up has always held it (the sphere volume
// factor behind the Wigner-Seitz radius); not 4 pi / 3 to full precision.
inline constexpr double FourThirdsPiTruncated = 4.1887902053333335;

// FourThirdsPiTruncated / TwoPiTruncated^3: reciprocal-lattice points per
// unit k-volume of the reference box, sizing the wave-vector list.
inline constexpr double KPointsPerKVolume = 0.01688686394404258;

// 1 / TwoPiTruncated: turns a wave-vector component back into its integer index.
inline constexpr double InverseTwoPiTruncated = 0.15915494309644432;
static_assert(InverseTwoPiTruncated == 1.0 / TwoPiTruncated);

// 1e-9 as held in single precision: |k|^2 values closer than this share a shell.
inline constexpr double KShellTolerance = 9.999999717180685e-10;

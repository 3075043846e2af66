// Mean, error of the mean and correlation time (in sampling intervals) of
// the sampled g(r) bins and S(k) shells, from the sample files g_r and S_k
// into the tables OUTPUT_g_r (r in Angstrom) and OUTPUT_S_k (k in inverse
// Angstrom). AnalyzeGr needs the grid of BuildPotentialTable, AnalyzeSk the
// shells of SetupKShells.
#pragma once

// sample_count: in, the number of samples the latest run took; out, the
// number of records actually read when the file held fewer (at least one).
// With no sample file, a count of 0 or no record to read, one console line
// says so and nothing changes. values_per_record: 500 for g(r), NumKShells
// for S(k).
void AnalyzeGr(int& sample_count, int values_per_record);
void AnalyzeSk(int& sample_count, int values_per_record);

// Mean, error of the mean and correlation time (in sampling intervals) of a
// sample series, and of every column of sample rows, which may be held in
// memory or streamed from a sample file far larger than memory.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

struct SeriesStatistics {
  double mean;
  double error;      // of the mean, corrected for the correlation between samples
  double corr_time;  // 2 (rho(0) + ... + rho(t)) + 1, t before the first rho <= 0
};

// The statistics of x_1 ... x_n (n >= 1): a constant series gives error 0
// and corr_time n, a single sample error 0 and corr_time 1.
SeriesStatistics SampleStatistics(std::span<const double> series);

// Sample rows in memory: row i is the values from first + i * stride.
struct HeldRows {
  const double* first;
  std::size_t stride;
  std::size_t rows;
};

// The column sums of the first rows (at most max_rows), the 1-based
// number of the first row holding a value that is not finite (0 if none)
// and, where every value is finite, the 1-based number of the first column
// whose sum overflows (0 if none).
struct ColumnSums {
  std::size_t rows = 0;
  std::size_t first_non_finite_row = 0;
  std::size_t first_overflowing_column = 0;
  std::vector<double> sums;
};

// Of rows in memory, or of a sample file of `columns` values per record.
ColumnSums SumColumns(const HeldRows& held, std::size_t columns, std::size_t max_rows);
ColumnSums SumColumns(const char* path, std::size_t columns, std::size_t max_rows);

// The statistics of columns first ... last - 1 of the first `rows` rows,
// whose column sums (one a value of the row) are given. Between passes the
// columns finished so far go to the progress line that the caller began
// (io/progress.h), and SIGINT, SIGTERM or SIGHUP ends the program there
// (io/signals.h). A sample file is read anew by every pass; one that holds
// fewer rows on a later pass ends the program.
std::vector<SeriesStatistics> ColumnStatistics(const HeldRows& held, std::size_t rows, const std::vector<double>& sums,
                                               std::size_t first, std::size_t last);
std::vector<SeriesStatistics> ColumnStatistics(const char* path, std::size_t rows, const std::vector<double>& sums,
                                               std::size_t first, std::size_t last);

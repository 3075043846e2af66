// The statistics of sample series: of one series, and of every column of
// a sample file's records.
//
// For x_1 ... x_n with mean m = (x_1 + ... + x_n) (1/n) and variance
// s2 = sum (x_i - m)^2 (1/(n - 1)), the autocorrelation of lag t is
//   rho(t) = sum_{i <= n - t} (x_i - m)(x_{i+t} - m) / ((n - t) s2),
// so rho(0) = (n - 1)/n. S = rho(0) + ... + rho(t) stops before the first
// lag whose rho is <= 0, or at lag n/2; Corr_Time = 2 S + 1 and
// Error = sqrt(s2 Corr_Time) / sqrt(n).
//
// A long run's samples are streamed, never held: its sample file can be far
// larger than memory (a short run's, read at once, are worked on where they
// lie, column by column). One pass in sample order forms the sums of every
// column; each further pass forms a batch of lag sums for the columns whose
// stop is still open, pairing every sample with the samples that lie one
// batch of lags before it (a window of recent deviations), and hands them to
// the stop rule lag by lag. Each lag sum is still added over i ascending, so
// the results are those of holding all samples and forming all n/2 + 1 lags.
// Batches double from pass to pass, so a column costs O(n x its correlation
// length), and the window shrinks to fit a fixed budget when many columns
// are open.
#include "analysis/series_statistics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "io/fatal.h"
#include "io/progress.h"
#include "io/record_file.h"
#include "io/signals.h"

namespace {

// Doubles that the window and the lag sums of one pass may take (2 MB each).
constexpr std::size_t WindowBudget = std::size_t{1} << 18;
// Lags of the first batch: an uncorrelated column stops within them.
constexpr std::size_t FirstLagBatch = 8;
// A pass reads every value of the file: with few columns open it forms at
// least this many lag sums per value read, so that reading does not dominate.
constexpr std::size_t LagSumsPerValueRead = 4;
// A short run's columns take all their lags up to n/2 in one pass (from a
// file) or two (in memory).
constexpr std::size_t AllLagsUpTo = 32;

// The stop rule of one column, fed the lag sums sum_i d_i d_{i+t} in
// ascending t until it is done.
class StopRule {
 public:
  StopRule(std::size_t n, double mean) : n_(n), mean_(mean) {
    if (n == 1) Finish({mean, 0.0, 1.0});
  }

  bool Done() const { return done_; }
  const SeriesStatistics& Result() const { return result_; }

  // Takes the lag sums of the next `count` lags, sums[0], sums[stride], ...,
  // until done. The divisions of a few lags are formed before their stop
  // tests, so that they overlap; those past a stop are not used.
  void Take(const double* sums, std::size_t count, std::size_t stride) {
    if (done_ || count == 0) return;
    if (next_lag_ == 0) {
      variance_ = sums[0] * (1.0 / static_cast<double>(n_ - 1));
      if (variance_ == 0.0) return Finish({mean_, 0.0, static_cast<double>(n_)});
    }
    constexpr std::size_t Chunk = 8;
    for (std::size_t start = 0; start < count; start += Chunk) {
      const std::size_t chunk = std::min(Chunk, count - start);
      std::array<double, Chunk> rho{};
      for (std::size_t q = 0; q < chunk; ++q)
        rho[q] = sums[(start + q) * stride] / (static_cast<double>(n_ - (next_lag_ + q)) * variance_);
      for (std::size_t q = 0; q < chunk; ++q) {
        const std::size_t t = next_lag_++;
        if (t > 0 && rho[q] <= 0.0) return FinishWithSum();
        rho_sum_ += rho[q];
        if (t == n_ / 2) return FinishWithSum();
      }
    }
  }

 private:
  void Finish(const SeriesStatistics& result) {
    result_ = result;
    done_ = true;
  }

  void FinishWithSum() {
    const double corr_time = 2.0 * rho_sum_ + 1.0;
    Finish({mean_, std::sqrt(variance_ * corr_time) / std::sqrt(static_cast<double>(n_)), corr_time});
  }

  std::size_t n_;
  double mean_;
  double variance_ = 0.0;
  double rho_sum_ = 0.0;
  std::size_t next_lag_ = 0;
  bool done_ = false;
  SeriesStatistics result_{};
};

// The columns finished so far of a table's analysis, which has no other
// point between its steps to end at on SIGINT, SIGTERM or SIGHUP.
void ColumnsDone(std::size_t done) {
  StopIfInterrupted();
  UpdateProgress(static_cast<int>(done));
}

// A source of sample rows that can be read front to back any number of
// times, by several readers at once: Open() gives a reader whose Next()
// gives the next row, or nullptr at the end; Changed() ends the program
// when a later pass finds fewer rows than the first; Progress(done) reports
// the columns finished (see ColumnsDone). Held tells whether the rows are in
// memory, where a pass costs no reading.

// Rows in memory, `stride` doubles apart: a series (one column) or a sample
// file read at once, whose analysis shows its progress.
struct SamplesInMemory {
  static constexpr bool Held = true;
  const double* first;
  std::size_t stride;
  std::size_t rows;
  bool shows_progress = false;

  const double* Row(std::size_t i) const { return first + i * stride; }

  struct Reader {
    const SamplesInMemory& samples;
    std::size_t next = 0;
    const double* Next() { return next < samples.rows ? samples.Row(next++) : nullptr; }
  };
  Reader Open() const { return {*this}; }
  void Changed() const {}
  void Progress(std::size_t done) const {
    if (shows_progress) ColumnsDone(done);
  }
};

// A sample file of `columns` values per record, read anew by every pass.
struct SampleFile {
  static constexpr bool Held = false;
  const char* path;
  std::size_t columns;

  struct Reader {
    RecordReader records;
    std::vector<double> row;
    const double* Next() { return records.Next(row) ? row.data() : nullptr; }
  };
  Reader Open() const { return {RecordReader(path, columns), std::vector<double>(columns)}; }
  [[noreturn]] void Changed() const {
    FailWithMessage(std::string(path) + " changed while it was analysed", ExitInputOutput);
  }
  void Progress(std::size_t done) const { ColumnsDone(done); }
};

// One AVX-512 register, two AVX2 or four SSE2 registers.
constexpr std::size_t Lanes = 8;
using LaneGroup = std::array<double, Lanes>;

[[gnu::always_inline]] inline LaneGroup Load(const double* from) {
  LaneGroup group;
  std::copy_n(from, Lanes, group.begin());
  return group;
}

// sums[c] += row[c] for c < columns, a group of Lanes at a time (the sums
// and the row may not overlap, which the compiler cannot see itself).
[[gnu::always_inline]] inline void AddRow(double* sums, const double* row, std::size_t columns) {
  std::size_t c = 0;
  for (; c + Lanes <= columns; c += Lanes) {
    const LaneGroup r = Load(row + c);
    LaneGroup s = Load(sums + c);
    for (std::size_t k = 0; k < Lanes; ++k) s[k] += r[k];
    std::copy_n(s.begin(), Lanes, sums + c);
  }
  for (; c < columns; ++c) sums[c] += row[c];
}

// AddRow of `rows` rows `stride` doubles apart, cloned whole for the wider
// vectors.
[[gnu::target_clones("avx512f", "avx2", "default")]]
void AddRows(double* sums, const double* first, std::size_t stride, std::size_t rows, std::size_t columns) {
  for (std::size_t i = 0; i < rows; ++i) AddRow(sums, first + i * stride, columns);
}

// The 1-based number of the first of the first `rows` rows that holds a
// value that is not finite, 0 if none.
template <class Source>
std::size_t FirstNonFiniteRow(const Source& source, std::size_t columns, std::size_t rows) {
  auto reader = source.Open();
  for (std::size_t i = 1; i <= rows; ++i) {
    const double* const row = reader.Next();
    if (row == nullptr) source.Changed();
    if (!std::all_of(row, row + columns, [](double x) { return std::isfinite(x); })) return i;
  }
  return 0;
}

// A value that is not finite leaves its column's sum not finite from there
// on (infinity plus a finite value is infinity, and NaN stays NaN), so
// finite sums show finite values without a test of each; the rows are
// searched only when a sum is not, which finite values may also give (an
// overflow).
template <class Source>
ColumnSums SumColumns(const Source& source, std::size_t columns, std::size_t max_rows) {
  ColumnSums result;
  result.sums.assign(columns, 0.0);
  if constexpr (Source::Held) {
    result.rows = std::min(max_rows, source.rows);
    AddRows(result.sums.data(), source.first, source.stride, result.rows, columns);
  } else {
    auto reader = source.Open();
    while (result.rows < max_rows) {
      const double* const row = reader.Next();
      if (row == nullptr) break;
      ++result.rows;
      AddRow(result.sums.data(), row, columns);
    }
  }
  const auto not_finite = std::find_if(result.sums.begin(), result.sums.end(), [](double x) { return !std::isfinite(x); });
  if (not_finite == result.sums.end()) return result;
  result.first_non_finite_row = FirstNonFiniteRow(source, columns, result.rows);
  if (result.first_non_finite_row == 0)
    result.first_overflowing_column = static_cast<std::size_t>(not_finite - result.sums.begin()) + 1;
  return result;
}

// Storage that is written before it is read: grown, never cleared.
class Scratch {
 public:
  double* AtLeast(std::size_t size) {
    if (size_ < size) {
      data_ = std::make_unique_for_overwrite<double[]>(size);
      size_ = size;
    }
    return data_.get();
  }

 private:
  std::unique_ptr<double[]> data_;
  std::size_t size_ = 0;
};

// One batch of lags for some of the open columns: lag first_lag + l pairs
// each sample j with sample j - first_lag - l.
struct LagBatch {
  std::span<const std::size_t> columns;  // column numbers
  std::size_t first_lag = 0;
  std::size_t lags = 0;
  std::vector<double> sums;  // of lag l, column columns[a]: at l * lag_stride + a * column_stride
  std::size_t lag_stride = 0;
  std::size_t column_stride = 0;
  // Storage that the passes share, so that it is allocated once.
  Scratch window;
  Scratch current;
};

// The deviations of the last `lags` samples to enter, newest first from any
// slot: sample i sits at slot (-i) mod lags and again `lags` slots later, so
// that the samples i, i - 1, ..., i - lags + 1 are consecutive slots. A slot
// is written before it is read.
class DeviationWindow {
 public:
  DeviationWindow(std::size_t lags, std::size_t width, Scratch& storage)
      : lags_(lags), width_(width), slots_(storage.AtLeast(2 * lags * width)) {}

  // The slot of sample i + 1, given that of sample i.
  std::size_t NextSlot(std::size_t slot) const { return slot == 0 ? lags_ - 1 : slot - 1; }
  // Slots slot ... slot + lags - 1 hold the samples from the slot's back.
  double* Slot(std::size_t slot) { return slots_ + slot * width_; }
  double* Twin(std::size_t slot) { return Slot(slot + lags_); }

 private:
  std::size_t lags_;
  std::size_t width_;
  double* slots_;
};

// sums[a] += earlier[a] * current[a] for a < width. The sums are
// independent; each group of Lanes is loaded whole before it is stored, so
// the compiler turns it into vector operations of the caller's clone.
[[gnu::always_inline]] inline void AddProductRow(const double* earlier, const double* current, double* sums, std::size_t width) {
  std::size_t a = 0;
  for (; a + Lanes <= width; a += Lanes) {
    const LaneGroup e = Load(earlier + a);
    const LaneGroup c = Load(current + a);
    LaneGroup s = Load(sums + a);
    for (std::size_t k = 0; k < Lanes; ++k) s[k] += e[k] * c[k];
    std::copy_n(s.begin(), Lanes, sums + a);
  }
  for (; a < width; ++a) sums[a] += earlier[a] * current[a];
}

// sums[l][a] += earlier[l][a] * current[a] for l < lags, a < width: each sum
// gains one term. Cloned whole, so that a narrow row costs no call.
[[gnu::target_clones("avx512f", "avx2", "default")]]
void AddProducts(const double* earlier, const double* current, double* sums, std::size_t lags, std::size_t width) {
  if (width > 1) {
    for (std::size_t l = 0; l < lags; ++l) AddProductRow(earlier + l * width, current, sums + l * width, width);
    return;
  }
  // One column: the lags are the row.
  const double d = current[0];
  std::size_t l = 0;
  for (; l + Lanes <= lags; l += Lanes) {
    const LaneGroup e = Load(earlier + l);
    LaneGroup s = Load(sums + l);
    for (std::size_t k = 0; k < Lanes; ++k) s[k] += e[k] * d;
    std::copy_n(s.begin(), Lanes, sums + l);
  }
  for (; l < lags; ++l) sums[l] += earlier[l] * d;
}

// Consecutive samples whose products are added in one sweep over the lag
// sums: a pass's sums lie beyond the nearest cache, so each is loaded and
// stored once a block rather than once a sample.
constexpr std::size_t SampleBlock = 4;

// The block's products for the Lanes columns from earlier, current and
// sums, through every lag: the block's deviations are loaded once, and the
// partners of lag l + 1 are mostly those of lag l, still in the nearest
// cache, so that each lag fetches one new row of them.
[[gnu::always_inline]] inline void AddBlockLanes(const double* earlier, const double* current, double* sums,
                                                 std::size_t lags, std::size_t width) {
  std::array<LaneGroup, SampleBlock> c;  // of sample k before the newest
  for (std::size_t k = 0; k < SampleBlock; ++k) c[k] = Load(current + k * width);
  for (std::size_t l = 0; l < lags; ++l) {
    LaneGroup s = Load(sums + l * width);
    // Unrolled whole, so that c stays in registers.
#pragma GCC unroll 8
    for (std::size_t k = SampleBlock; k-- > 0;) {
      const LaneGroup e = Load(earlier + (k + l) * width);
      for (std::size_t q = 0; q < Lanes; ++q) s[q] += e[q] * c[k][q];
    }
    std::copy_n(s.begin(), Lanes, sums + l * width);
  }
}

// AddProducts for SampleBlock consecutive samples given newest first: the
// sample k before the newest has its deviations at current + k * width and
// its lag l partners at earlier + (k + l) * width. Each sum gains the
// block's terms oldest first, as it would one sample at a time.
[[gnu::target_clones("avx512f", "avx2", "default")]]
void AddBlockProducts(const double* earlier, const double* current, double* sums, std::size_t lags,
                      std::size_t width) {
  if (width > 1) {
    std::size_t a = 0;
    for (; a + Lanes <= width; a += Lanes) AddBlockLanes(earlier + a, current + a, sums + a, lags, width);
    for (; a < width; ++a)
      for (std::size_t l = 0; l < lags; ++l) {
        double sum = sums[l * width + a];
        for (std::size_t k = SampleBlock; k-- > 0;) sum += earlier[(k + l) * width + a] * current[k * width + a];
        sums[l * width + a] = sum;
      }
    return;
  }
  // One column: the lags are the row, sample k's partners begin k further on.
  std::size_t l = 0;
  for (; l + Lanes <= lags; l += Lanes) {
    LaneGroup s = Load(sums + l);
    for (std::size_t k = SampleBlock; k-- > 0;) {
      const LaneGroup e = Load(earlier + k + l);
      for (std::size_t q = 0; q < Lanes; ++q) s[q] += e[q] * current[k];
    }
    std::copy_n(s.begin(), Lanes, sums + l);
  }
  for (; l < lags; ++l) {
    double sum = sums[l];
    for (std::size_t k = SampleBlock; k-- > 0;) sum += earlier[k + l] * current[k];
    sums[l] = sum;
  }
}

// Pairs every sample j with samples j - first_lag - l, l < lags, taken
// from a window of the deviations of one stream of samples: the samples
// themselves when the window can reach back to j - first_lag - lags + 1
// within the budget, else a second reader running first_lag samples behind.
// A sample's products go in by blocks of consecutive samples, the window
// reaching back far enough for the oldest of a block; alone go the first
// samples of a pass, which have fewer lags, and the file's last, too few
// for a block.
template <class Source>
void FormLagSums(const Source& source, std::size_t rows, const std::vector<double>& means, LagBatch& batch) {
  const std::size_t width = batch.columns.size();
  const bool one_reader = (batch.first_lag + batch.lags) * width <= WindowBudget;
  const std::size_t offset = one_reader ? batch.first_lag : 0;  // lags between a window's newest sample and its first pair
  const std::size_t delay = batch.first_lag - offset;           // of the window's stream behind sample j
  // Deviations of the batch's columns of a row, written to two places.
  const auto deviations = [&](const double* row, double* out, double* twin) {
    for (std::size_t a = 0; a < width; ++a) out[a] = twin[a] = row[batch.columns[a]] - means[batch.columns[a]];
  };
  DeviationWindow window(offset + batch.lags + SampleBlock - 1, width, batch.window);
  // With the second reader, the deviations of the last samples j, laid out
  // as the window's.
  DeviationWindow own(SampleBlock, width, batch.current);
  batch.sums.assign(batch.lags * width, 0.0);
  batch.lag_stride = width;
  batch.column_stride = 1;
  auto reader = source.Open();
  std::optional<decltype(source.Open())> lagging_reader;
  if (delay > 0) lagging_reader.emplace(source.Open());
  std::size_t slot = 0;      // of the window's newest sample
  std::size_t own_slot = 0;  // of sample j, with the second reader
  // The deviations of sample j - back, back < SampleBlock; the rows of the
  // samples before it follow.
  const auto deviation = [&](std::size_t back) {
    return delay == 0 ? window.Slot(slot + back) : own.Slot(own_slot + back);
  };
  std::size_t waiting = 0;  // samples whose products wait for a full block
  for (std::size_t j = 0; j < rows; ++j) {
    const double* const row = reader.Next();
    if (row == nullptr) source.Changed();
    if (j < delay) continue;
    const std::size_t newest = j - delay;
    if (newest > 0) {
      slot = window.NextSlot(slot);
      own_slot = own.NextSlot(own_slot);
    }
    if (delay == 0) {
      deviations(row, window.Slot(slot), window.Twin(slot));
    } else {
      const double* const lagging_row = lagging_reader->Next();
      if (lagging_row == nullptr) source.Changed();
      deviations(lagging_row, window.Slot(slot), window.Twin(slot));
      deviations(row, own.Slot(own_slot), own.Twin(own_slot));
    }
    if (newest < offset) continue;
    if (newest - offset + 1 < batch.lags) {
      AddProducts(window.Slot(slot + offset), deviation(0), batch.sums.data(), newest - offset + 1, width);
      continue;
    }
    if (++waiting < SampleBlock) continue;
    AddBlockProducts(window.Slot(slot + offset), deviation(0), batch.sums.data(), batch.lags, width);
    waiting = 0;
  }
  // The file's last samples, too few for a block, oldest first.
  for (std::size_t back = waiting; back-- > 0;)
    AddProducts(window.Slot(slot + back + offset), deviation(back), batch.sums.data(), batch.lags, width);
}

// Lag sums that one sweep over a column in memory forms in registers: four
// groups of Lanes lags.
constexpr std::size_t SweepGroups = 4;
constexpr std::size_t SweepLags = SweepGroups * Lanes;

// One sweep of ColumnLagSums: the `count` lags from t0 in Groups groups of
// Lanes lags, held in registers.
template <std::size_t Groups>
[[gnu::always_inline]] inline void SweepLagSums(const double* newest_first, std::size_t rows, std::size_t t0,
                                                std::size_t count, double* sums) {
  std::array<LaneGroup, Groups> s{};
  for (std::size_t j = t0; j < rows; ++j) {
    const std::size_t k = rows - 1 - j;  // sample j; sample j - t sits t further on
    const double d = newest_first[k];
#pragma GCC unroll 4
    for (std::size_t g = 0; g < Groups; ++g) {
      const LaneGroup e = Load(newest_first + k + t0 + g * Lanes);
      for (std::size_t q = 0; q < Lanes; ++q) s[g][q] += e[q] * d;
    }
  }
  for (std::size_t l = 0; l < count; ++l) sums[l] = s[l / Lanes][l % Lanes];
}

// sums[l] = sum over j ascending of d_{j - first_lag - l} d_j, l < lags, for
// the deviations d of one column given newest first (d_{rows - 1} first) and
// followed by SweepLags zeros. A sweep over j forms up to SweepLags lags at
// once, and no more groups of them than the batch asks for; a lag whose
// first term comes later in j takes products with those zeros before it,
// which leave its sum +0 until its first term, as a sum begun there would
// be: every sum is the ordered one. (That takes finite deviations; with one
// that is not, the variance is not finite either, and every statistic but
// the mean is NaN however the sums are formed.)
[[gnu::target_clones("avx512f", "avx2", "default")]]
void ColumnLagSums(const double* newest_first, std::size_t rows, std::size_t first_lag, std::size_t lags,
                   double* sums) {
  for (std::size_t l0 = 0; l0 < lags; l0 += SweepLags) {
    const std::size_t count = std::min(SweepLags, lags - l0);
    const std::size_t t0 = first_lag + l0;
    if (count <= Lanes)
      SweepLagSums<1>(newest_first, rows, t0, count, sums + l0);
    else if (count <= 2 * Lanes)
      SweepLagSums<2>(newest_first, rows, t0, count, sums + l0);
    else
      SweepLagSums<SweepGroups>(newest_first, rows, t0, count, sums + l0);
  }
}

// With every sample at hand no window is needed: each column's deviations,
// newest first, feed the sweeps of ColumnLagSums.
void FormLagSums(const SamplesInMemory& samples, std::size_t rows, const std::vector<double>& means,
                 LagBatch& batch) {
  const std::size_t width = batch.columns.size();
  // One column at a time, newest first, into one buffer whose zeros after
  // the samples serve every column: the deviations are written contiguously
  // and read back while they are in the nearest cache.
  double* const deviations = batch.window.AtLeast(rows + SweepLags);
  std::fill_n(deviations + rows, SweepLags, 0.0);
  batch.sums.resize(batch.lags * width);
  batch.lag_stride = 1;
  batch.column_stride = batch.lags;
  for (std::size_t a = 0; a < width; ++a) {
    const std::size_t c = batch.columns[a];
    const double mean = means[c];
    for (std::size_t j = 0; j < rows; ++j) deviations[rows - 1 - j] = samples.Row(j)[c] - mean;
    ColumnLagSums(deviations, rows, batch.first_lag, batch.lags, batch.sums.data() + a * batch.lags);
  }
}

// The lags of one batch: a few at first, doubling from batch to batch, no
// column being open beyond lag n/2. A file is read by every pass, so a pass
// over it forms enough lag sums, and a short run's in one. Samples in memory
// cost no reading: most columns stop within the first batch, and a short
// run's others take the rest of their lags in the second.
template <class Source>
std::size_t BatchLags(std::size_t lag_batch, std::size_t rows, std::size_t first_lag, std::size_t columns,
                      std::size_t open) {
  const std::size_t remaining = rows / 2 + 1 - first_lag;
  if constexpr (Source::Held) {
    return first_lag > 0 && remaining <= AllLagsUpTo ? remaining : std::min(lag_batch, remaining);
  } else {
    const std::size_t lags = std::clamp(std::max(lag_batch, LagSumsPerValueRead * columns / open), std::size_t{1},
                                        std::max(WindowBudget / open, std::size_t{1}));
    return remaining <= AllLagsUpTo ? remaining : std::min(lags, remaining);
  }
}

// Open columns whose lag sums one pass forms together: a file's all at once,
// as every pass reads it whole; in memory a block whose lag sums stay in the
// fastest caches for a short run.
template <class Source>
std::size_t ColumnsPerPass(std::size_t open) {
  return Source::Held ? std::min(open, std::size_t{32}) : open;
}

// The statistics of columns first ... last - 1 of the first `rows` rows of
// the source, whose column sums are given.
template <class Source>
std::vector<SeriesStatistics> ColumnStatistics(const Source& source, std::size_t rows, const std::vector<double>& sums,
                                               std::size_t first, std::size_t last) {
  const std::size_t columns = sums.size();
  std::vector<double> means(columns);
  for (std::size_t c = 0; c < columns; ++c) means[c] = sums[c] * (1.0 / static_cast<double>(rows));
  std::vector<StopRule> stops;  // [c - first]
  stops.reserve(last - first);
  for (std::size_t c = first; c < last; ++c) stops.emplace_back(rows, means[c]);
  std::vector<std::size_t> open;
  LagBatch batch;
  for (std::size_t lag_batch = FirstLagBatch;; lag_batch *= 2) {
    open.clear();
    for (std::size_t c = first; c < last; ++c)
      if (!stops[c - first].Done()) open.push_back(c);
    source.Progress(stops.size() - open.size());
    if (open.empty()) break;
    batch.lags = BatchLags<Source>(lag_batch, rows, batch.first_lag, columns, open.size());
    const std::size_t per_pass = ColumnsPerPass<Source>(open.size());
    for (std::size_t start = 0; start < open.size(); start += per_pass) {
      batch.columns = std::span(open).subspan(start, std::min(per_pass, open.size() - start));
      FormLagSums(source, rows, means, batch);
      for (std::size_t a = 0; a < batch.columns.size(); ++a) {
        StopRule& stop = stops[batch.columns[a] - first];
        stop.Take(batch.sums.data() + a * batch.column_stride, batch.lags, batch.lag_stride);
      }
    }
    batch.first_lag += batch.lags;
  }
  std::vector<SeriesStatistics> statistics;
  statistics.reserve(stops.size());
  for (const StopRule& stop : stops) statistics.push_back(stop.Result());
  return statistics;
}
}  // namespace

SeriesStatistics SampleStatistics(std::span<const double> series) {
  if (series.empty()) return {0.0, 0.0, 0.0};
  const SamplesInMemory source{series.data(), 1, series.size()};
  const ColumnSums sums = SumColumns(source, 1, series.size());
  return ColumnStatistics(source, series.size(), sums.sums, 0, 1).front();
}

namespace {

// A table's rows in memory, whose analysis shows its progress.
SamplesInMemory WithProgress(const HeldRows& held) { return {held.first, held.stride, held.rows, true}; }

}  // namespace

ColumnSums SumColumns(const HeldRows& held, std::size_t columns, std::size_t max_rows) {
  return SumColumns(WithProgress(held), columns, max_rows);
}

ColumnSums SumColumns(const char* path, std::size_t columns, std::size_t max_rows) {
  return SumColumns(SampleFile{path, columns}, columns, max_rows);
}

std::vector<SeriesStatistics> ColumnStatistics(const HeldRows& held, std::size_t rows, const std::vector<double>& sums,
                                               std::size_t first, std::size_t last) {
  return ColumnStatistics(WithProgress(held), rows, sums, first, last);
}

std::vector<SeriesStatistics> ColumnStatistics(const char* path, std::size_t rows, const std::vector<double>& sums,
                                               std::size_t first, std::size_t last) {
  return ColumnStatistics(SampleFile{path, sums.size()}, rows, sums, first, last);
}

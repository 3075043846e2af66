// The warning of a run whose files will not fit on the disk: when it is
// given, and what it says (how much, how fast, where the disk fills).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "dynamics/verlet.h"

namespace {

struct Shortfall {
  const char* name;
  std::uintmax_t per_measurement;
  int measurements;
  std::uintmax_t free_bytes;
  std::string warning;  // empty: none
};

void PrintTo(const Shortfall& c, std::ostream* out) { *out << c.name; }

class DiskShortfall : public testing::TestWithParam<Shortfall> {};

TEST_P(DiskShortfall, WarnsOnlyWhereTheRestOfTheRunCannotFit) {
  const Shortfall& c = GetParam();
  EXPECT_EQ(DiskShortfallWarning(c.per_measurement, c.measurements, c.free_bytes), c.warning);
}

// 15 250 bytes a measurement (every sample and both trajectories of 108 atoms).
INSTANTIATE_TEST_SUITE_P(
    Runs, DiskShortfall,
    testing::Values(
        Shortfall{"TheRestFitsExactly", 15250, 400, 15250u * 399u, ""},
        Shortfall{"OneByteShort", 15250, 400, 15250u * 399u - 1u,
                  "warning: this run's files will grow by about 6.085 MB more (15.25 kB a measurement), but the "
                  "disk of the working folder has 6.085 MB free: it will be full at about measurement 400 of 400 "
                  "(the files keep whole records up to there); measure less often, leave out positions or samples, "
                  "or make room"},
        Shortfall{"HalfTheRun", 15250, 400, 3105000,
                  "warning: this run's files will grow by about 6.085 MB more (15.25 kB a measurement), but the "
                  "disk of the working folder has 3.105 MB free: it will be full at about measurement 205 of 400 "
                  "(the files keep whole records up to there); measure less often, leave out positions or samples, "
                  "or make room"},
        // A long run in gigabytes; a disk already full fills at the next measurement.
        Shortfall{"GigabytesOnAFullDisk", 15250, 100000, 0,
                  "warning: this run's files will grow by about 1.525 GB more (15.25 kB a measurement), but the "
                  "disk of the working folder has 0 bytes free: it will be full at about measurement 2 of 100000 "
                  "(the files keep whole records up to there); measure less often, leave out positions or samples, "
                  "or make room"},
        Shortfall{"NothingWritten", 0, 400, 0, ""}, Shortfall{"OneMeasurementOnly", 15250, 1, 0, ""}),
    [](const auto& test) { return std::string(test.param.name); });

}  // namespace

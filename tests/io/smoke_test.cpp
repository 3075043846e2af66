/*
 * Checks one fixed-point number, right-justified in its field by a leading blank.
 */
#include <gtest/gtest.h>

#include "io/format.h"

TEST(Format, Smoke) { EXPECT_EQ(FormatFixed(1.5, 5, 2), " 1.50"); }

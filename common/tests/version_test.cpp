// This test executable is given file version 1.2.3.4 by tessaron_set_version, so the
// version text must read it back from the executable itself.
#include <gtest/gtest.h>

#include "common/version.h"

TEST(VersionText, ReadsTheExecutablesOwnVersion) {
  EXPECT_EQ(common::VersionText(), "1.2.3.4");
}

// The main of every test program: the whole run has a temporary program folder of its own, so
// what tests write without a folder of their own (logs, ini files) never lands beside the
// executable.
#include <gtest/gtest.h>

#include "platform/tests/support/temp_program_dir.h"

int main(int argc, char** argv) {
  testsupport::TempProgramDir program_dir;
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

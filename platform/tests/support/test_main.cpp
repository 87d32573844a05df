// The main of every test program: the whole run has a temporary program folder of its own, so
// what tests write without a folder of their own (logs, ini files) never lands beside the
// executable, and the machine settings file is one in that folder, never the user's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/tests/support/temp_program_dir.h"

int main(int argc, char** argv) {
  testsupport::TempProgramDir program_dir;
  setenv("VEMO_MACHINE_INI", program_dir.Path("rvpk.ini").c_str(), 1);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}

// What the test process holds at a moment: the threads the project named and the open file
// descriptors, for checking that a part ended all it started.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// The names of the process's threads that begin "vemo-" (the project's own), sorted; one entry
// for each such thread. A thread just joined may still be listed for a moment while the system
// finishes it: wait for the names to go (WaitUntil) rather than reading them once.
std::vector<std::string> ProjectThreadNames();

// The process's open file descriptors, ascending, leaving out the one this call reads with.
std::vector<int> OpenDescriptors();

}  // namespace testsupport

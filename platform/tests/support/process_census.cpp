#include "platform/tests/support/process_census.h"

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string_view>

namespace testsupport {
namespace {

// The numeric entries of a /proc folder; a missing folder gives none.
std::vector<int> NumberedEntries(const char* folder, bool skip_own_descriptor) {
  std::vector<int> numbers;
  DIR* dir = opendir(folder);
  if (dir == nullptr) return numbers;
  const int own = dirfd(dir);
  while (const dirent* entry = readdir(dir)) {
    char* end = nullptr;
    const long n = std::strtol(entry->d_name, &end, 10);
    if (end == entry->d_name || *end != '\0') continue;  // "." and ".."
    if (skip_own_descriptor && n == own) continue;
    numbers.push_back(static_cast<int>(n));
  }
  closedir(dir);
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

}  // namespace

std::vector<std::string> ProjectThreadNames() {
  std::vector<std::string> names;
  for (const int tid : NumberedEntries("/proc/self/task", false)) {
    // A thread that ended since the folder was read has no file left.
    std::ifstream comm("/proc/self/task/" + std::to_string(tid) + "/comm");
    std::string name;
    if (std::getline(comm, name) && std::string_view(name).starts_with("vemo-")) {
      names.push_back(name);
    }
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<int> OpenDescriptors() { return NumberedEntries("/proc/self/fd", true); }

}  // namespace testsupport

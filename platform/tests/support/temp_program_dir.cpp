/*
 * Creates a temporary folder and makes it the program folder. Live objects form a stack, each
 * pointing to the one it covers, with the global pointer at the top. They must therefore be
 * destroyed in the reverse order of their creation.
 */
#include "platform/tests/support/temp_program_dir.h"

#include <stdlib.h>

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/fs/path.h"
#include "platform/text/gbk.h"

namespace testsupport {
namespace {

// The folder the program folders point at now; set and read on the tests' main thread.
TempProgramDir* g_innermost = nullptr;

std::filesystem::path MakeTempFolder() {
  // mkdtemp replaces the X's in place, so the same string then names the new folder.
  std::string pattern = (std::filesystem::temp_directory_path() / "vemo_test_XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    throw std::system_error(errno, std::generic_category(), "mkdtemp " + pattern);
  }
  return pattern;
}

}  // namespace

// The folder is made before the global pointer changes, so a throw leaves the outer folder in
// force.
TempProgramDir::TempProgramDir() : path_(MakeTempFolder()), outer_(g_innermost) {
  g_innermost = this;
  plat::SetProgramDirForTesting(Dir());
}

TempProgramDir::~TempProgramDir() {
  g_innermost = outer_;
  if (outer_) plat::SetProgramDirForTesting(outer_->Dir());
  // The error_code form reports failure without throwing, as a destructor must not throw.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::string TempProgramDir::Dir() const { return plat::Utf8ToGbk(path_.string()) + "/"; }

std::filesystem::path TempProgramDir::Path(const std::string& name) const { return path_ / name; }

bool TempProgramDir::Exists(const std::string& name) const {
  return std::filesystem::exists(Path(name));
}

std::string TempProgramDir::Read(const std::string& name) const {
  std::ifstream in(Path(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

std::string TempProgramDir::Write(const std::string& name, const std::string& bytes) const {
  const std::filesystem::path file = Path(name);
  // The temporary stream closes at the end of this statement, so the bytes are handed over before
  // the path is returned.
  std::ofstream(file, std::ios::binary) << bytes;
  return file.string();
}

}  // namespace testsupport

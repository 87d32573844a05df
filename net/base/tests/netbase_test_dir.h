// A temporary program folder for tests: the program and writable folders point at it while
// it lives, and it is removed afterwards.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/fs/path.h"

class TestProgramDir {
 public:
  TestProgramDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vemo_test_XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
    plat::SetProgramDirForTesting(path_.string());
  }
  ~TestProgramDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TestProgramDir(const TestProgramDir&) = delete;
  TestProgramDir& operator=(const TestProgramDir&) = delete;

  // The folder as a path text ending with '/' (ASCII, so also valid GBK).
  std::string Dir() const { return path_.string() + "/"; }
  std::filesystem::path Path(const std::string& name) const { return path_ / name; }
  bool Exists(const std::string& name) const { return std::filesystem::exists(Path(name)); }

  std::string Read(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Path(name), std::ios::binary) << bytes;
  }

 private:
  std::filesystem::path path_;
};

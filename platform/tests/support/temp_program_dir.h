// A fresh temporary folder that the program and writable folders point at while it lives. It
// is removed afterwards; when it lived inside another one, the folders point back at that.
#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

class TempProgramDir {
 public:
  TempProgramDir();
  ~TempProgramDir();
  TempProgramDir(const TempProgramDir&) = delete;
  TempProgramDir& operator=(const TempProgramDir&) = delete;

  // The folder as a GBK path text ending with '/'.
  std::string Dir() const;
  const std::filesystem::path& Root() const { return path_; }
  std::filesystem::path Path(const std::string& name) const;
  bool Exists(const std::string& name) const;

  // A file's whole contents ("" when it is missing).
  std::string Read(const std::string& name) const;
  // Makes the bytes a file's whole contents; answers the file's path.
  std::string Write(const std::string& name, const std::string& bytes) const;

 private:
  std::filesystem::path path_;
  TempProgramDir* outer_;
};

}  // namespace testsupport

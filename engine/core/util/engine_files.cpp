// File access and path parts of the engine. Every access goes through the platform's path
// layer, so '\\' and GBK names work and reads find names in any case.
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "engine/core/util/engine_util.h"
#include "net/base/ksl_util.h"
#include "platform/fs/path.h"
#include "platform/text/gbk.h"

namespace {

std::string WithBackslashes(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '\\');  // '/' is never a GBK trail byte
  return out;
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Runs of separators become one.
std::string CollapseSeparators(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    // The first separator of a run is kept as written and mixed kinds form one run, so C:\/a//b
    // becomes C:\a/b.
    if (IsSeparator(c) && !out.empty() && IsSeparator(out.back())) continue;
    out += c;
  }
  return out;
}

// Creates one folder; its parent may exist under a name in another case.
bool MakeFolder(const std::string& gbk_level) {
  std::string fs_path = plat::ToFsPath(gbk_level);
  size_t slash = gbk_level.find_last_of("\\/");
  if (slash != std::string::npos && slash > 0) {
    std::string parent = plat::FindExisting(gbk_level.substr(0, slash));
    if (!parent.empty()) {
      if (parent.back() != '/') parent += '/';
      // Uses the parent's spelling on disk and converts only the last name. Creating Data\New
      // beside an existing "data" would otherwise fail, as mkdir needs the exact parent.
      fs_path = parent + plat::ToFsPath(gbk_level.substr(slash + 1));
    }
  }
  // A failed mkdir still counts when the folder exists by now, for example because another process
  // created it first.
  return ::mkdir(fs_path.c_str(), 0777) == 0 || KslPathExists(gbk_level, 1);
}

}  // namespace

const std::string& GetExeDir() { return plat::ProgramDir(); }

// Plain concatenation; no separator is inserted.
std::string GetExePath(std::string_view relative_name) {
  return GetExeDir() + std::string(relative_name);
}

std::unique_ptr<char[]> LoadFileData(std::string_view path, size_t* out_length) {
  // Zeroed first so that each failure path leaves a length of 0.
  if (out_length) *out_length = 0;
  std::string name = WithBackslashes(path);
  if (name.empty()) return nullptr;
  FILE* f = plat::OpenFile(name, "rb");
  struct stat st {};
  // Opening a directory for reading can succeed on Linux, and st_size is the data length only for
  // a regular file, so anything else is treated as a failed open.
  if (f && (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode))) {
    std::fclose(f);
    f = nullptr;
  }
  if (!f) {
    WriteGameLog("文件%s 打开失败!", name.c_str());
    return nullptr;
  }
  const size_t length = static_cast<size_t>(st.st_size);
  // The extra byte holds the terminator, so an empty file gives a valid one-byte buffer rather
  // than null. Failed allocations and short reads return null without a log line.
  std::unique_ptr<char[]> data(new (std::nothrow) char[length + 1]);
  bool ok = data && std::fread(data.get(), 1, length, f) == length;
  std::fclose(f);
  if (!ok) return nullptr;
  data[length] = '\0';
  if (out_length) *out_length = length;
  return data;
}

int SaveFileData(std::string_view path, const void* data, size_t length) {
  std::string name = WithBackslashes(path);
  // Null data is accepted only with length 0, which creates an empty file.
  if (name.empty() || (!data && length)) return 0;
  FILE* f = plat::OpenFile(name, "wb");
  if (!f) return 0;
  bool ok = length == 0 || std::fwrite(data, 1, length, f) == length;
  // fclose comes first in the expression so the file is closed even after a failed write. Its
  // result counts because buffered bytes may reach the disk only then.
  ok = std::fclose(f) == 0 && ok;
  return ok ? 1 : 0;
}

bool IsFileExist(std::string_view path) {
  return !path.empty() && !plat::FindExisting(path).empty();
}

bool IsFileInExeDir(std::string_view relative_name) {
  return IsFileExist(GetExePath(relative_name));
}

int BuildDirectory(std::string_view path, bool create) {
  const std::string full = CollapseSeparators(path);
  // Level ends: every separator that is not the last character, then the whole path.
  std::vector<size_t> ends;
  for (size_t i = 0; i + 1 < full.size(); ++i) {
    if (IsSeparator(full[i])) ends.push_back(i);
  }
  ends.push_back(full.size());
  // Parents come before children. C:\a\b has level ends 2, 4 and 6; index 0 ("C:") is skipped,
  // then C:\a and C:\a\b are tested. Folders made before a failure stay.
  for (size_t level = 1; level < ends.size(); ++level) {
    std::string folder = full.substr(0, ends[level]);
    if (KslPathExists(folder, 1)) continue;
    if (!create) return 0;
    if (!MakeFolder(folder)) {
      ShowMessageBox("Build   Directory" + folder + "   Fail!", "");
      return 0;
    }
  }
  return 1;
}

void LowerCaseAscii(char* text) {
  if (!text) return;
  for (char* p = text; *p; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    // A GBK trail byte can have the value of an ASCII capital, so lowering it would turn the
    // character into another one.
    if (c >= 0x80) {
      // A lead byte at the very end has no partner; skipping one would carry the loop past the
      // terminator.
      if (p[1] == '\0') break;
      ++p;
    } else if (c >= 'A' && c <= 'Z') {
      *p = static_cast<char>(c - 'A' + 'a');
    }
  }
}

// Works up to the first zero byte, as the pointer version stops there.
void LowerCaseAscii(std::string& text) { LowerCaseAscii(text.data()); }

std::string GetFileExtLower(std::string_view path) {
  std::string ext = KslGetPathPart(path, KSL_PATH_EXT);
  LowerCaseAscii(ext);
  return ext;
}

std::string GetFileTitle(std::string_view path) { return KslGetPathPart(path, KSL_PATH_NAME); }

std::string GetFileNameLowerExt(std::string_view path) {
  return GetFileTitle(path) + GetFileExtLower(path);
}

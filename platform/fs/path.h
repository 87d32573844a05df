// Paths: the program's texts use GBK names and '\\'; the file system wants UTF-8 and '/'.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace plat {

// '\\' -> '/' (never inside a two-byte character), then GBK -> UTF-8.
std::string ToFsPath(std::string_view gbk_path);

// The file-system path of an existing file or folder, matching each component without
// regard to ASCII case when the exact name is missing; "" when nothing matches.
std::string FindExisting(std::string_view gbk_path);

// Opens a file by its GBK path. Reading modes look the name up without regard to case;
// writing modes reuse an existing file of that name in any case, or create it as given.
FILE* OpenFile(std::string_view gbk_path, const char* mode);

// GBK text of the program folder, ending with '/': the folder VEMO_PROGRAM_DIR names when it is
// set (read once, at the first query), else the executable's folder.
const std::string& ProgramDir();
// Where the program writes: the program folder when writable, else a per-user data folder.
const std::string& WritableDir();
// Tests point both at a folder of their own.
void SetProgramDirForTesting(std::string gbk_dir);
// Tests: the next query finds both folders again, from VEMO_PROGRAM_DIR or the executable.
void ForgetProgramDirForTesting();

}  // namespace plat

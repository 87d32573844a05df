// Profile (ini) files with the Windows semantics: defaults, case-insensitive names, a
// leading-integer parse, GBK values kept byte for byte, and writes that keep the rest.
// File names are GBK paths (see platform/fs/path.h).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plat {

// The key's value parsed as a leading integer (sign, decimal or 0x hex, rest ignored; no
// digits gives 0); the default when the file, section or key is missing or the value empty.
unsigned GetPrivateProfileInt(std::string_view section, std::string_view key, int default_value,
                              std::string_view file);

// Copies the value (or the default, trailing blanks removed) into out, cut to size - 1 bytes
// on a character boundary and zero-terminated; returns the bytes copied.
size_t GetPrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view default_value, char* out, size_t size,
                               std::string_view file);
std::string GetPrivateProfileString(std::string_view section, std::string_view key,
                                    std::string_view default_value, std::string_view file);

// Sets key=value, creating the section or file as needed; false when the file can't be written.
bool WritePrivateProfileString(std::string_view section, std::string_view key,
                               std::string_view value, std::string_view file);
bool DeletePrivateProfileKey(std::string_view section, std::string_view key, std::string_view file);
bool DeletePrivateProfileSection(std::string_view section, std::string_view file);

}  // namespace plat

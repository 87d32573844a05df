// The machine settings file, which the platform's installation shares with its programs:
// section "SYSTEM" holds "ExePath" (the hall program's full path, whose folder is the platform
// root folder) and "UniqueID" (the stored machine id). It is read and written with the ini
// functions (platform/ini/ini.h).
#pragma once

#include <string>

namespace plat {

inline constexpr char kMachineIniSection[] = "SYSTEM";
inline constexpr char kMachineIniExePath[] = "ExePath";
inline constexpr char kMachineIniUniqueId[] = "UniqueID";

// The GBK path of the file: the one $VEMO_MACHINE_INI names (tests name one of their own);
// else $XDG_CONFIG_HOME/vemo/rvpk.ini (an absolute XDG_CONFIG_HOME only), else
// ~/.config/vemo/rvpk.ini. The folder of those two is made when missing, so that the first
// write finds it. "" when there is no home folder either.
std::string MachineIniPath();

}  // namespace plat

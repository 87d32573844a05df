// Opens a web address in the user's browser. Only http and https addresses with a host are
// opened; the browser is started as "xdg-open <url>" through an argument vector, never a
// shell, so no character of the address can become a command.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// True for "http://host..." or "https://host..." (scheme in any case) whose host is not
// empty and holds only letters, digits, '.', '-', '_', ':' (port), or a bracketed IPv6
// address; no control character or space anywhere.
bool IsOpenableUrl(std::string_view url);

// Starts a program from an argument vector; false when it could not be started.
using ProgramLauncher = std::function<bool(const std::vector<std::string>& argv)>;

// The launcher OpenUrl uses (SpawnDetached of platform/process/ by default; a test's
// recorder in tests). Null puts the default back.
void SetUrlLauncher(ProgramLauncher launcher);

// The GBK address, converted to UTF-8, opened through the launcher; false when the address
// is refused or the browser could not be started.
bool OpenUrl(std::string_view gbk_url);

}  // namespace plat

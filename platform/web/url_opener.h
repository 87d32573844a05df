// Opens a web address in the user's browser, or a local folder in the file manager. Only http
// and https addresses with a host are opened, and only absolute paths of existing folders;
// the opener is started as "xdg-open <url or path>" through an argument vector, never a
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

// The GBK path ('\\' or '/' between names, absolute: it starts with one of them) of an
// existing folder opened through the same launcher; false for a relative path, a file, a
// missing folder, or when the file manager could not be started.
bool OpenFolder(std::string_view gbk_path);

}  // namespace plat

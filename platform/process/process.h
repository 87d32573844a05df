// Starting other programs: an argument vector handed to the program as it is, never through a
// shell, so no argument can become a command.
#pragma once

#include <string>
#include <vector>

namespace plat {

// Starts argv[0] (looked up in PATH when it holds no '/') with the arguments, without
// waiting for it; the child is reaped when it ends. False, and logged, when it could not be
// started (no argument, no such program, not executable).
bool SpawnDetached(const std::vector<std::string>& argv);

// The path of the running program (as /proc/self/exe names it); empty, and logged, when the
// link cannot be read.
std::string OwnProgramPath();

}  // namespace plat

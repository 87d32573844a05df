// The name of a thread as the system lists it (/proc/<pid>/task/<tid>/comm). Every thread the
// project starts is named "vemo-" and what it does.
#pragma once

namespace plat {

// Names the calling thread; the system keeps the first 15 bytes.
void SetCurrentThreadName(const char* name);

}  // namespace plat

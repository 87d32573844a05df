// The name tools that list a process's threads show for a thread.
#pragma once

namespace plat {

// Names the calling thread; only the first 15 bytes are kept. A null name changes nothing.
void SetCurrentThreadName(const char* name);

}  // namespace plat

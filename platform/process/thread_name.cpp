#include "platform/process/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace plat {

void SetCurrentThreadName(const char* name) {
  if (!name) return;
  // The kernel keeps 16 bytes with the terminating zero and refuses a longer name outright.
  char kept[16] = {};
  std::strncpy(kept, name, sizeof kept - 1);
  pthread_setname_np(pthread_self(), kept);
}

}  // namespace plat

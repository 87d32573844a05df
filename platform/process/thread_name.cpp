#include "platform/process/thread_name.h"

#include <pthread.h>

#include <cstring>

namespace plat {

void SetCurrentThreadName(const char* name) {
  // A name past 15 bytes is refused whole, so it is cut first.
  char cut[16] = {};
  std::memcpy(cut, name, strnlen(name, sizeof cut - 1));
  pthread_setname_np(pthread_self(), cut);
}

}  // namespace plat

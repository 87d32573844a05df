// A growing byte buffer for the writers' C callbacks: plain memory, so that a library's long
// jump over a callback leaves nothing to destroy. The owner frees it with Release.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace plat {

struct MemorySink {
  uint8_t* bytes = nullptr;
  size_t length = 0;
  size_t capacity = 0;
};

// False when memory runs out (the sink keeps what it had).
inline bool AppendToSink(MemorySink* sink, const void* data, size_t count) {
  if (count > sink->capacity - sink->length) {
    size_t capacity = sink->capacity ? sink->capacity : 4096;
    while (capacity - sink->length < count) {
      if (capacity > SIZE_MAX / 2) return false;
      capacity *= 2;
    }
    void* grown = std::realloc(sink->bytes, capacity);
    if (grown == nullptr) return false;
    sink->bytes = static_cast<uint8_t*>(grown);
    sink->capacity = capacity;
  }
  if (count) std::memcpy(sink->bytes + sink->length, data, count);
  sink->length += count;
  return true;
}

// The bytes as a vector (empty unless ok), and the sink freed.
inline std::vector<uint8_t> ReleaseSink(MemorySink* sink, bool ok) {
  std::vector<uint8_t> out;
  if (ok && sink->bytes) out.assign(sink->bytes, sink->bytes + sink->length);
  std::free(sink->bytes);
  *sink = MemorySink{};
  return out;
}

}  // namespace plat

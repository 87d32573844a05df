// Per-thread buffers that one step of every message reuses, so their storage is not allocated
// per message. Storage grown past kKeep is freed when the use ends; one use per slot at a time.
#pragma once

#include <cstddef>

#include "net/base/ksl_buffer.h"

class KslScratch {
 public:
  enum Slot { kWire, kSlotCount };

  explicit KslScratch(Slot slot) : buffer_(Buffers()[slot]) { buffer_.Clear(); }
  KslScratch(const KslScratch&) = delete;
  KslScratch& operator=(const KslScratch&) = delete;
  ~KslScratch() {
    if (buffer_.GetCapacity() > kKeep) buffer_.Release();
  }

  CKslBuffer& get() { return buffer_; }

 private:
  static constexpr size_t kKeep = 128 * 1024;  // a 64 KiB message and its fragment prefixes fit

  static CKslBuffer* Buffers() {
    thread_local CKslBuffer buffers[kSlotCount];
    return buffers;
  }

  CKslBuffer& buffer_;
};

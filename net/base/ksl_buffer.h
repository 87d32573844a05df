// Growable byte buffer through which every network message passes. Storage grows in whole
// multiples of 1024 bytes and shrinks only through Release; a new buffer has none.
#pragma once

#include <cstddef>
#include <cstdint>

class CKslBuffer {
 public:
  static constexpr size_t kGranule = 1024;

  CKslBuffer() = default;
  virtual ~CKslBuffer();
  CKslBuffer(const CKslBuffer&) = delete;
  CKslBuffer& operator=(const CKslBuffer&) = delete;

  // Empties the data; at least 1024 bytes of storage afterwards.
  void Clear();
  // Empties the data and frees the storage: the buffer is as new.
  void Release();
  size_t GetSize() const { return size_; }
  size_t GetCapacity() const { return capacity_; }

  // Storage for at least n bytes (rounded up to 1024), keeping the data.
  bool Reserve(size_t n);
  // Like Reserve, but only when n exceeds the bytes held.
  bool Fit(size_t n);
  bool Append(const void* data, size_t n);
  bool Prepend(const void* data, size_t n);
  // Grows the data by n bytes that the caller then writes; their address, or nullptr (nothing
  // changed) when storage runs out.
  uint8_t* Extend(size_t n);

  // Copies out (Read) or drops (Discard) the first min(n, size) bytes and returns that
  // count; an n above the capacity (a negative count converted) does nothing and returns 0.
  size_t Read(void* out, size_t n);
  size_t Discard(size_t n);
  // Keeps the first min(n, size) bytes.
  void Truncate(size_t n) { size_ = n < size_ ? n : size_; }

  // Pointer into the data at offset; no range test (nullptr while there is no storage).
  uint8_t* GetAt(size_t offset) { return storage_ ? storage_ + offset : nullptr; }
  const uint8_t* GetAt(size_t offset) const { return storage_ ? storage_ + offset : nullptr; }

 private:
  bool Reallocate(size_t capacity);
  size_t Take(void* out, size_t n);

  uint8_t* storage_ = nullptr;
  size_t size_ = 0;
  size_t capacity_ = 0;
};

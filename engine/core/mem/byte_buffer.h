// A growable byte buffer with a write cursor (records of game recordings). Writes land at the
// cursor; the length is the end of the furthest write. Storage doubles whenever a write would
// reach the capacity, so at least one zero byte always follows the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CByteBuffer {
 public:
  static constexpr size_t kInitialCapacity = 32;

  CByteBuffer() : storage_(kInitialCapacity, 0) {}

  // Length 0, cursor at the start, all storage zeroed.
  void Reset();
  // Writes n bytes at the cursor and moves it past them; returns the new length.
  size_t Append(const void* data, size_t n);
  // storage + offset, or nullptr when offset > length.
  uint8_t* GetAt(size_t offset);
  size_t GetLength() const { return length_; }
  size_t GetCapacity() const { return storage_.size(); }
  size_t GetCursor() const { return cursor_; }
  uint8_t* GetData() { return storage_.data(); }
  const uint8_t* GetData() const { return storage_.data(); }
  // Cursor = min(offset, length).
  void SetCursor(size_t offset);
  // Cursor moves n bytes forward, never past the length.
  void Advance(size_t n);
  // Doubles the capacity, keeping data and cursor.
  void Grow();

 private:
  std::vector<uint8_t> storage_;
  size_t length_ = 0;
  size_t cursor_ = 0;
};

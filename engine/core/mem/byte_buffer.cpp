/*
 * Keeps cursor_ at or below length_ in every method, so a write after SetCursor replaces old bytes
 * and lengthens the data only by what runs past its end.
 */
#include "engine/core/mem/byte_buffer.h"

#include <algorithm>
#include <cstring>

void CByteBuffer::Reset() {
  length_ = 0;
  cursor_ = 0;
  std::fill(storage_.begin(), storage_.end(), 0);
}

size_t CByteBuffer::Append(const void* data, size_t n) {
  if (n == 0) return length_;
  while (cursor_ + n >= storage_.size()) Grow();
  std::memcpy(storage_.data() + cursor_, data, n);
  cursor_ += n;
  length_ = std::max(length_, cursor_);
  return length_;
}

uint8_t* CByteBuffer::GetAt(size_t offset) {
  return offset <= length_ ? storage_.data() + offset : nullptr;
}

void CByteBuffer::SetCursor(size_t offset) { cursor_ = std::min(offset, length_); }

void CByteBuffer::Advance(size_t n) { cursor_ += std::min(n, length_ - cursor_); }

// Resizing may move the bytes, so pointers from GetAt and GetData go stale.
void CByteBuffer::Grow() { storage_.resize(storage_.size() * 2, 0); }

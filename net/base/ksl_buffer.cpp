/*
 * Keeps the data packed at the start of one heap block, so taking bytes or prepending shifts what
 * remains. Growth goes through Reallocate, which leaves the old block and its data untouched when
 * allocation fails. A growth moves the block, so pointers from GetAt or Extend must not be kept
 * across it.
 */
#include "net/base/ksl_buffer.h"

#include <cstring>
#include <new>

namespace {

// Callers first check n against SIZE_MAX - kGranule, so the sum can't wrap; 1025 gives 2048.
size_t RoundUpToGranule(size_t n) {
  return (n + CKslBuffer::kGranule - 1) / CKslBuffer::kGranule * CKslBuffer::kGranule;
}

}  // namespace

CKslBuffer::~CKslBuffer() { delete[] storage_; }

bool CKslBuffer::Reallocate(size_t capacity) {
  auto* fresh = new (std::nothrow) uint8_t[capacity];
  if (!fresh) return false;
  if (size_) std::memcpy(fresh, storage_, size_);
  delete[] storage_;
  storage_ = fresh;
  capacity_ = capacity;
  return true;
}

bool CKslBuffer::Reserve(size_t n) {
  if (n <= capacity_) return true;
  if (n > SIZE_MAX - kGranule) return false;
  return Reallocate(RoundUpToGranule(n));
}

bool CKslBuffer::Fit(size_t n) {
  if (n <= size_ || n > SIZE_MAX - kGranule) return n <= size_;
  size_t rounded = RoundUpToGranule(n);
  return rounded <= capacity_ || Reallocate(rounded);
}

void CKslBuffer::Clear() {
  size_ = 0;
  // With size_ already 0, Fit sees 1024 as beyond the data and allocates only when the capacity is
  // smaller.
  Fit(kGranule);
}

void CKslBuffer::Release() {
  delete[] storage_;
  storage_ = nullptr;
  size_ = capacity_ = 0;
}

bool CKslBuffer::Append(const void* data, size_t n) {
  if (n == 0) return true;
  if (n > SIZE_MAX - size_ || !Reserve(size_ + n)) return false;
  std::memcpy(storage_ + size_, data, n);
  size_ += n;
  return true;
}

uint8_t* CKslBuffer::Extend(size_t n) {
  if (n > SIZE_MAX - size_ || !Reserve(size_ + n) || storage_ == nullptr) return nullptr;
  uint8_t* added = storage_ + size_;
  size_ += n;
  return added;
}

bool CKslBuffer::Prepend(const void* data, size_t n) {
  if (n == 0) return true;
  if (n > SIZE_MAX - size_ || !Reserve(size_ + n)) return false;
  // The ranges overlap, and the old bytes must move before the new ones overwrite the front.
  std::memmove(storage_ + n, storage_, size_);
  std::memcpy(storage_, data, n);
  size_ += n;
  return true;
}

size_t CKslBuffer::Take(void* out, size_t n) {
  if (n > capacity_) return 0;
  if (n > size_) n = size_;
  if (n == 0) return 0;
  if (out) std::memcpy(out, storage_, n);
  std::memmove(storage_, storage_ + n, size_ - n);
  size_ -= n;
  return n;
}

size_t CKslBuffer::Read(void* out, size_t n) { return Take(out, n); }

size_t CKslBuffer::Discard(size_t n) { return Take(nullptr, n); }

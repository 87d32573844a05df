// Reading fixed records out of outside bytes: a copy when the bytes hold the whole record.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>

template <typename T>
std::optional<T> ReadRecord(const void* data, size_t length, size_t offset = 0) {
  if (data == nullptr || offset > length || length - offset < sizeof(T)) return std::nullopt;
  T value;
  std::memcpy(&value, static_cast<const uint8_t*>(data) + offset, sizeof value);
  return value;
}

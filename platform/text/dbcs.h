// Character boundaries in GBK text: every cut of a text goes through these.
#pragma once

#include <cstddef>
#include <string_view>

namespace plat {

// A byte of 0x81 or above starts a two-byte character.
constexpr bool IsDbcsLead(unsigned char b) { return b >= 0x81; }

// Largest length <= max that does not split a two-byte character of s.
size_t DbcsFitLength(std::string_view s, size_t max);

// Copies src into a fixed field of field_size bytes: cut on a character boundary, always
// zero-terminated, the rest of the field zeroed. Nothing is written when field_size is 0.
void CopyField(char* dst, size_t field_size, std::string_view src);

// Text of a fixed field: up to its first zero byte, never past the field.
std::string_view FieldText(const char* field, size_t field_size);

}  // namespace plat

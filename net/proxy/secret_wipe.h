// Overwrites a text that held a secret before its memory is let go.
#pragma once

#include <string.h>

#include <string>

inline void WipeSecret(std::string& text) {
  explicit_bzero(text.data(), text.size());
  text.clear();
}

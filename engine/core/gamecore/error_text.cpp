/*
 * Builds, posts and frees the heap text of an error report.
 */
#include "engine/core/gamecore/error_text.h"

#include <cstring>

#include "engine/core/gamecore/engine_module.h"

intptr_t NewErrorText(std::string_view text) {
  // One byte more than the text, since a string_view need not end in zero: "abc" takes 4 bytes.
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  return reinterpret_cast<intptr_t>(copy);
}

void FreeErrorText(intptr_t text) { delete[] reinterpret_cast<char*>(text); }

void PostErrorText(CEngineModule& from, std::string_view text) {
  from.PostMessage(MODULE_ID_ERROR_SINK, MODMSG_ERR_MODULE_FAILED, NewErrorText(text), 0);
}

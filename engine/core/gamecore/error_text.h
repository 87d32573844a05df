// The text of a posted MODMSG_ERR_MODULE_FAILED: a zero-terminated heap copy that passes to
// the core with the post. A loaded error sink frees it once read; otherwise the core's drop
// path frees it through the error address's message table.
#pragma once

#include <cstdint>
#include <string_view>

class CEngineModule;

intptr_t NewErrorText(std::string_view text);
void FreeErrorText(intptr_t text);

// Posts a copy of the text to the error address.
void PostErrorText(CEngineModule& from, std::string_view text);

// Base64 in the standard alphabet with "=" completion and no line breaks.
#pragma once

#include <string>
#include <string_view>

std::string EncodeBase64(std::string_view bytes);

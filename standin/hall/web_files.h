// What the web host sends: the files of its folder and the heads of its responses.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vemo_hall {

// Opens, read-only, the regular file at path (as WebPathOf gives it) inside root, the folder's
// real path without a trailing '/'; -1 when there is none or it lies outside root (through a
// link). *size is its size.
int OpenServedFile(const std::string& root, const std::string& path, uint64_t* size);

// The media type a file name's extension names (application/octet-stream when none).
const char* ContentTypeOf(std::string_view path);

// "HTTP/1.1 <status> <reason>" and the headers, up to the blank line.
std::string ResponseHead(int status, const char* content_type, uint64_t length, bool keep_alive);

// A whole response whose short text body names the status.
std::string StatusResponse(int status, bool keep_alive);

}  // namespace vemo_hall

// A connection's received bytes are outside input to the hall's web host. The first byte picks
// the bounds; the rest is parsed as it would stand in the input buffer. A request that parses
// whole must parse the same with more bytes behind it, and no shorter cut of it may be refused
// or complete; its path must stay inside the served folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "standin/hall/http_request.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

// A path inside the folder, as WebPathOf makes it: read again, it stays itself.
void CheckPath(const std::string& path) {
  Require(path.empty() || (path.front() != '/' && path.back() != '/'));
  Require(path.find('\\') == std::string::npos && path.find('\0') == std::string::npos);
  Require(("/" + path + "/").find("/../") == std::string::npos);
  Require(path.find("//") == std::string::npos);
  if (path.find_first_of("%?") == std::string::npos)
    Require(vemo_hall::WebPathOf("/" + path) == path);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  vemo_hall::HttpLimits limits;
  if (data[0] & 1) limits = {.max_head_bytes = 64u + data[0], .max_body_bytes = data[0] / 2u};
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  const vemo_hall::HttpParse parse = vemo_hall::ParseHttpRequest(bytes, limits);
  if (parse.state == vemo_hall::HttpParseState::kRefused) {
    Require(parse.status == 400 || parse.status == 405 || parse.status == 413);
  }
  if (parse.state != vemo_hall::HttpParseState::kComplete) return 0;
  Require(parse.consumed <= bytes.size() && parse.request.body.size() <= limits.max_body_bytes);
  Require(parse.request.method == "GET" || parse.request.method == "POST");
  CheckPath(parse.request.path);

  const std::string more = std::string(bytes) + "GET / HTTP/1.1\r\n";
  const vemo_hall::HttpParse longer = vemo_hall::ParseHttpRequest(more, limits);
  Require(longer.state == parse.state && longer.consumed == parse.consumed &&
          longer.request.path == parse.request.path && longer.request.body == parse.request.body &&
          longer.request.keep_alive == parse.request.keep_alive);
  for (size_t cut : {parse.consumed - 1, parse.consumed / 2}) {
    Require(vemo_hall::ParseHttpRequest(bytes.substr(0, cut), limits).state ==
            vemo_hall::HttpParseState::kIncomplete);
  }
  return 0;
}

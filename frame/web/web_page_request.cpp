/*
 * Builds the request by cutting the header text into lines and copying the post data into the
 * body.
 */
#include "frame/web/web_page_request.h"

#include <cstring>
#include <string_view>

plat::HttpRequest MakeWebPageRequest(const std::string& url, const char* headers,
                                     const void* post_data, size_t post_length) {
  plat::HttpRequest request{.url = url};
  for (std::string_view rest = headers != nullptr ? headers : ""; !rest.empty();) {
    const size_t end = rest.find('\n');
    std::string_view line = rest.substr(0, end);
    // A last line without LF leaves rest empty, which ends the loop.
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (!line.empty()) request.headers.emplace_back(line);
  }
  if (post_data != nullptr) {
    const char* bytes = static_cast<const char*>(post_data);
    request.post = true;
    // With post_length 0 the data must end in a NUL, as strlen looks for it.
    request.body.assign(bytes, post_length != 0 ? post_length : std::strlen(bytes));
  }
  return request;
}

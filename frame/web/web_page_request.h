// The request an HTML view's navigation makes from its arguments: a GET, or a POST when there
// is post data.
#pragma once

#include <cstddef>
#include <string>

#include "platform/transfer/http_get.h"

// headers: "Name: value" lines apart by CRLF or LF, blank lines dropped (null: none).
// post_data: the POST body, post_length bytes of it, or its text up to the first NUL when
// post_length is 0; null makes a GET.
plat::HttpRequest MakeWebPageRequest(const std::string& url, const char* headers,
                                     const void* post_data, size_t post_length);

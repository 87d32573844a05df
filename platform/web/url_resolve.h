// Relative references of web pages resolved against their base (RFC 3986 section 5): "../a",
// "/a", "//host/a", "?q" and "#f" against "http://host/dir/page.htm", dot segments removed.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// reference resolved against base. A reference with a scheme of its own ("https:",
// "javascript:", the platform's own schemes) keeps it; tabs and line breaks inside either
// are dropped, as browsers drop them. An empty base leaves the reference as it is.
std::string ResolveUrl(std::string_view base, std::string_view reference);

}  // namespace plat

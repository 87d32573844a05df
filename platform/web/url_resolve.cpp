/*
 * Turns a page's reference into a full address. Both texts lose their tabs and line breaks, are
 * cut into five parts, combined part by part from the reference and the base, and joined again.
 * The has_ flags travel with the strings, so a part that is present but empty survives the round
 * trip. No step reports failure: text without a recognised scheme or "//" ends up as path, query
 * and fragment.
 */
#include "platform/web/url_resolve.h"

#include <algorithm>

namespace plat {
namespace {

// A flag tells an absent part from an empty one: "page?" sets has_query with an empty query, and
// Compose writes the '?' back.
struct Parts {
  std::string scheme;
  std::string authority;
  std::string path;
  std::string query;
  std::string fragment;
  bool has_scheme = false;
  bool has_authority = false;
  bool has_query = false;
  bool has_fragment = false;
};

bool IsAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSchemeChar(char c) {
  return IsAlpha(c) || (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

Parts Split(std::string_view s) {
  Parts p;
  size_t i = 0;
  if (!s.empty() && IsAlpha(s[0])) {
    // The run counts as a scheme only if it stops at ':'. "a/b:c" stops at '/', so i stays 0 and
    // the text is read as a path.
    size_t j = 1;
    while (j < s.size() && IsSchemeChar(s[j])) ++j;
    if (j < s.size() && s[j] == ':') {
      p.scheme = s.substr(0, j);
      p.has_scheme = true;
      i = j + 1;
    }
  }
  if (s.substr(i, 2) == "//") {
    i += 2;
    // A search without a match gives npos, the largest size_t, which min turns into the end of the
    // text.
    const size_t end = std::min(s.find_first_of("/?#", i), s.size());
    p.authority = s.substr(i, end - i);
    p.has_authority = true;
    i = end;
  }
  const size_t path_end = std::min(s.find_first_of("?#", i), s.size());
  p.path = s.substr(i, path_end - i);
  i = path_end;
  if (i < s.size() && s[i] == '?') {
    const size_t end = std::min(s.find('#', i), s.size());
    p.query = s.substr(i + 1, end - i - 1);
    p.has_query = true;
    i = end;
  }
  if (i < s.size() && s[i] == '#') {
    p.fragment = s.substr(i + 1);
    p.has_fragment = true;
  }
  return p;
}

// RFC 3986 section 5.2.4.
std::string RemoveDotSegments(std::string_view in) {
  std::string out;
  while (!in.empty()) {
    if (in.substr(0, 3) == "../") {
      in.remove_prefix(3);
    } else if (in.substr(0, 2) == "./") {
      in.remove_prefix(2);
    } else if (in.substr(0, 3) == "/./") {
      in.remove_prefix(2);
    } else if (in == "/.") {
      in = "/";
    } else if (in.substr(0, 4) == "/../" || in == "/..") {
      in = in.size() == 3 ? std::string_view("/") : in.substr(3);
      // Takes back the last segment written, with its slash: for "/a/b/../c" out is "/a/b" here
      // and is cut to "/a", then "/c" follows. Without a slash in out it becomes empty, so surplus
      // ".." at the root vanish.
      const size_t last = out.rfind('/');
      out.resize(last == std::string::npos ? 0 : last);
    } else if (in == "." || in == "..") {
      in = {};
    } else {
      // Searching past a leading slash makes the round consume at least one character; a match at
      // 0 would loop forever.
      const size_t next = in.find('/', in[0] == '/' ? 1 : 0);
      const size_t length = next == std::string_view::npos ? in.size() : next;
      out.append(in.substr(0, length));
      in.remove_prefix(length);
    }
  }
  return out;
}

std::string Merge(const Parts& base, const std::string& path) {
  if (base.has_authority && base.path.empty()) return "/" + path;
  const size_t slash = base.path.rfind('/');
  return slash == std::string::npos ? path : base.path.substr(0, slash + 1) + path;
}

std::string Compose(const Parts& p) {
  std::string out;
  if (p.has_scheme) out += p.scheme + ":";
  if (p.has_authority) out += "//" + p.authority;
  out += p.path;
  if (p.has_query) out += "?" + p.query;
  if (p.has_fragment) out += "#" + p.fragment;
  return out;
}

std::string WithoutBreaks(std::string_view s) {
  std::string out;
  for (char c : s) {
    if (c != '\t' && c != '\n' && c != '\r') out += c;
  }
  return out;
}

}  // namespace

std::string ResolveUrl(std::string_view base_text, std::string_view reference_text) {
  const std::string reference = WithoutBreaks(reference_text);
  if (base_text.empty()) return reference;
  const Parts base = Split(WithoutBreaks(base_text));
  const Parts ref = Split(reference);
  Parts t;
  if (ref.has_scheme) {
    t = ref;
    t.path = RemoveDotSegments(ref.path);
    return Compose(t);
  }
  t.scheme = base.scheme;
  t.has_scheme = base.has_scheme;
  if (ref.has_authority) {
    t.authority = ref.authority;
    t.has_authority = true;
    t.path = RemoveDotSegments(ref.path);
    t.query = ref.query;
    t.has_query = ref.has_query;
  } else {
    t.authority = base.authority;
    t.has_authority = base.has_authority;
    if (ref.path.empty()) {
      t.path = base.path;
      t.query = ref.has_query ? ref.query : base.query;
      t.has_query = ref.has_query || base.has_query;
    } else {
      t.path = RemoveDotSegments(ref.path[0] == '/' ? ref.path : Merge(base, ref.path));
      t.query = ref.query;
      t.has_query = ref.has_query;
    }
  }
  // The base's own fragment is not carried over.
  t.fragment = ref.fragment;
  t.has_fragment = ref.has_fragment;
  return Compose(t);
}

}  // namespace plat

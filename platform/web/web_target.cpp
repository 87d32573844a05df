/*
 * Strips the scheme and whatever follows the authority from an address, checks host and port
 * character by character, and returns them in lower case. One failed check gives nullopt; nothing
 * is repaired or skipped.
 */
#include "platform/web/web_target.h"

#include <cctype>

namespace plat {
namespace {

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

bool IsHostChar(unsigned char c) {
  return std::isalnum(c) != 0 || c == '.' || c == '-' || c == '_';
}

}  // namespace

std::optional<std::string> WebUrlAuthority(std::string_view url) {
  std::string_view rest = url;
  if (StartsWithNoCase(rest, "http://")) {
    rest.remove_prefix(7);
  } else if (StartsWithNoCase(rest, "https://")) {
    rest.remove_prefix(8);
  } else if (rest.find("://") != std::string_view::npos &&
             rest.find("://") < rest.find_first_of("/?#")) {
    return std::nullopt;  // another scheme
  }
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  // The first colon ends the host, so a second one lands in the port and fails the digit test. A
  // bracketed IPv6 address already fails on its '['.
  const size_t colon = authority.find(':');
  const std::string_view host = authority.substr(0, colon);
  if (host.empty()) return std::nullopt;
  for (unsigned char c : host) {
    if (!IsHostChar(c)) return std::nullopt;
  }
  if (colon != std::string_view::npos) {
    const std::string_view port = authority.substr(colon + 1);
    if (port.empty() || port.size() > 5) return std::nullopt;
    for (unsigned char c : port) {
      if (std::isdigit(c) == 0) return std::nullopt;
    }
  }
  // The port stays as written: "Host:80" gives "host:80", not "host".
  std::string out(authority);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

}  // namespace plat

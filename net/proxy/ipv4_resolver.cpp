/*
 * Checks host texts and turns them into IPv4 addresses, either by parsing dotted text locally or
 * by asking the system resolver. Bad input and failed lookups both come back as nullopt.
 */
#include "net/proxy/ipv4_resolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <string>

bool IsValidHostName(std::string_view host) {
  if (host.empty() || host.size() > kMaxHostNameLength) return false;
  for (unsigned char c : host) {
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '-' || c == '.' || c == '_';
    if (!ok) return false;
  }
  return true;
}

std::optional<in_addr> ParseDottedIpv4(std::string_view host) {
  if (host.empty() || host.size() > 15) return std::nullopt;
  std::string text(host);
  in_addr address{};
  if (inet_pton(AF_INET, text.c_str(), &address) != 1) return std::nullopt;
  return address;
}

std::optional<in_addr> ResolveIpv4ByName(std::string_view host) {
  if (!IsValidHostName(host)) return std::nullopt;
  std::string name(host);
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(name.c_str(), nullptr, &hints, &found) != 0 || found == nullptr) {
    return std::nullopt;
  }
  // The AF_INET hint is what makes this cast valid. The address is copied out before the list is
  // freed.
  in_addr address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr;
  freeaddrinfo(found);
  return address;
}

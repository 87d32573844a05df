// Host texts of proxy targets: which are acceptable, and their IPv4 addresses.
#pragma once

#include <netinet/in.h>

#include <functional>
#include <optional>
#include <string_view>

// Looks a host name up; nullopt when it does not resolve.
using Ipv4Resolver = std::function<std::optional<in_addr>(std::string_view host)>;

inline constexpr size_t kMaxHostNameLength = 255;

// 1 to 255 letters, digits, '-', '.' and '_': nothing that could change a request it is
// written into (no space, control byte, ':' or '/').
bool IsValidHostName(std::string_view host);

// A dotted IPv4 text of four decimal parts ("127.0.0.1"); nullopt for anything else.
std::optional<in_addr> ParseDottedIpv4(std::string_view host);

// The first IPv4 address the system resolver gives for the name.
std::optional<in_addr> ResolveIpv4ByName(std::string_view host);

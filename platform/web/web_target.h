// The host a web address connects to: the one parse that both the allowed-host check and the
// page fetch use, so the host that is checked is the host that is reached.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The lower-case authority ("host" or "host:port") of an "http://" or "https://" address
// (scheme in any case), or of an address without a scheme ("host/path", taken as http). The
// authority ends at the first '/', '?' or '#'. Nothing for other schemes, an empty host, a
// port that is not digits, or an authority holding user information ('@'), a backslash or
// any character outside letters, digits, '.', '-' and '_'.
std::optional<std::string> WebUrlAuthority(std::string_view url);

}  // namespace plat

/*
 * Turns the command line into a count of deals and a seed, or into a message that names the
 * refused argument. Both go through one reader, which stores a number only after the whole text
 * has been read and found in range, so an argument that is not given keeps its default.
 */
#include "tools/deal_driver/deal_driver_args.h"

#include <charconv>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

constexpr uint64_t kMaxSeed = std::numeric_limits<uint64_t>::max();

// Reads text as a whole decimal number from low to high into value; else error says why.
bool ReadWhole(const char* text, const char* name, uint64_t low, uint64_t high, uint64_t* value,
               std::string* error) {
  const char* end = text + std::strlen(text);
  uint64_t read = 0;
  const auto [stop, ec] = std::from_chars(text, end, read);
  // Three checks are needed. "12x" reads as 12 but stops at the x, "1000001" reads whole but
  // exceeds the highest count, and 2^64 does not fit, which ec reports.
  if (ec == std::errc{} && stop == end && read >= low && read <= high) {
    *value = read;
    return true;
  }
  if (error) {
    *error = std::string("the ") + name + " must be a whole number from " + std::to_string(low) +
             " to " + std::to_string(high) + ", not \"" + text + "\"";
  }
  return false;
}

}  // namespace

std::optional<DealDriverArgs> ParseDealDriverArgs(int argc, const char* const* argv,
                                                  std::string* error) {
  DealDriverArgs args;
  if (argc > 1 && !ReadWhole(argv[1], "count of deals", 1, kMaxDriverDeals, &args.deals, error)) {
    return std::nullopt;
  }
  if (argc > 2 && !ReadWhole(argv[2], "seed", 0, kMaxSeed, &args.seed, error)) {
    return std::nullopt;
  }
  return args;
}

std::string DealDriverUsage(const char* program) {
  return std::string("usage: ") + program + " [deals 1.." + std::to_string(kMaxDriverDeals) +
         "] [seed 0.." + std::to_string(kMaxSeed) + "]\n";
}

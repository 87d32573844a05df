// The deal driver program's arguments: [deals] [seed], each a whole decimal number.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

inline constexpr uint64_t kMaxDriverDeals = 1000000;

struct DealDriverArgs {
  uint64_t deals = 10;
  uint64_t seed = 1;
};

// Reads argv[1] and argv[2] where given (later arguments are not read). On a count that is not
// a whole number from 1 to kMaxDriverDeals, or a seed that is not one below 2^64 (digits only:
// no sign, space or exponent), answers nothing and error says which argument and why.
std::optional<DealDriverArgs> ParseDealDriverArgs(int argc, const char* const* argv,
                                                  std::string* error);

// The usage line, ending in a newline.
std::string DealDriverUsage(const char* program);

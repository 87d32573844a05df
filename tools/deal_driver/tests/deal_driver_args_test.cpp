// The deal driver program's arguments: whole decimal numbers in range are read, anything else
// is refused with a message that names the argument.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tools/deal_driver/deal_driver_args.h"

namespace {

// The parser skips argv[0], so a program name goes in front of the arguments. The list is taken by
// value, which leaves the case itself unchanged for the messages.
std::optional<DealDriverArgs> Parse(std::vector<const char*> given, std::string* error) {
  given.insert(given.begin(), "deal_driver");
  return ParseDealDriverArgs(static_cast<int>(given.size()), given.data(), error);
}

TEST(DealDriverArgs, ReadsWholeNumbersInRange) {
  struct Case {
    std::vector<const char*> given;
    uint64_t deals, seed;
  };
  // The first two rows show the defaults, 10 deals and seed 1, standing in for what is not given.
  // The last shows that a leading zero does not mean octal: "042" is 42, not 34.
  const Case cases[] = {
      {{}, 10, 1},
      {{"20"}, 20, 1},
      {{"20", "3"}, 20, 3},
      {{"1", "0"}, 1, 0},
      {{"1000000", "18446744073709551615"}, 1000000, 18446744073709551615u},
      {{"007", "042"}, 7, 42},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given.empty() ? "no arguments" : c.given[0]);
    std::string error;
    const std::optional<DealDriverArgs> args = Parse(c.given, &error);
    ASSERT_TRUE(args) << error;
    EXPECT_EQ(args->deals, c.deals);
    EXPECT_EQ(args->seed, c.seed);
    EXPECT_EQ(error, "");
  }
}

TEST(DealDriverArgs, RefusesAnythingElseNamingTheArgument) {
  struct Case {
    std::vector<const char*> given;
    const char* named;
  };
  // Rows for the seed start with the valid count 5, since a bad count would be reported first.
  // "0x10" reads as 0, which is a valid seed, and is refused only because reading stops at the x.
  const Case cases[] = {
      {{"12x"}, "count of deals"},
      {{""}, "count of deals"},
      {{"-3"}, "count of deals"},
      {{"+3"}, "count of deals"},
      {{" 3"}, "count of deals"},
      {{"3 "}, "count of deals"},
      {{"1e3"}, "count of deals"},
      {{"0"}, "count of deals"},
      {{"1000001"}, "count of deals"},
      {{"18446744073709551616"}, "count of deals"},
      {{"5", "18446744073709551616"}, "seed"},
      {{"5", "99999999999999999999999"}, "seed"},
      {{"5", "-3"}, "seed"},
      {{"5", ""}, "seed"},
      {{"5", "7x"}, "seed"},
      {{"5", "0x10"}, "seed"},
      {{"5", "1e3"}, "seed"},
  };
  for (const Case& c : cases) {
    // The refused argument is the last one in every row, so its text is the one the message must
    // quote.
    const std::string shown = std::string(c.given.back());
    SCOPED_TRACE("\"" + shown + "\"");
    std::string error;
    EXPECT_FALSE(Parse(c.given, &error));
    EXPECT_EQ(error.find(std::string("the ") + c.named + " must be a whole number from "), 0u)
        << error;
    EXPECT_NE(error.find("\"" + shown + "\""), std::string::npos) << error;
  }
}

TEST(DealDriverArgs, UsageNamesTheRanges) {
  // The limits are written out here, so a change to kMaxDriverDeals must be made in this text too.
  EXPECT_EQ(DealDriverUsage("deal_driver"),
            "usage: deal_driver [deals 1..1000000] [seed 0..18446744073709551615]\n");
}

}  // namespace

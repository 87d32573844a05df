// Plays whole deals with four automatic players and prints a summary of each.
// Usage: deal_driver [deals] [seed]
#include <cstdio>
#include <optional>
#include <string>

#include "platform/text/gbk.h"
#include "rules/vemo/deal_driver.h"
#include "tools/deal_driver/deal_driver_args.h"

int main(int argc, char** argv) {
  std::string error;
  const std::optional<DealDriverArgs> args = ParseDealDriverArgs(argc, argv, &error);
  if (!args) {
    std::fprintf(stderr, "%s: %s\n%s", argv[0], error.c_str(), DealDriverUsage(argv[0]).c_str());
    return 2;
  }
  CVemoDealDriver driver(args->seed);
  for (uint64_t i = 0; i < args->deals; ++i) {
    DealSummary summary;
    if (!driver.PlayDeal(&summary)) {
      std::fprintf(stderr, "%s\n", driver.error().c_str());
      return 1;
    }
    std::printf("%s\n", plat::GbkToUtf8(summary.text).c_str());
  }
  return 0;
}

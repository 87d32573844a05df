// Plays whole deals with four automatic players and prints a summary of each.
// Usage: deal_driver [deals] [seed]
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/text/gbk.h"
#include "rules/vemo/deal_driver.h"

int main(int argc, char** argv) {
  const long deals = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 10;
  const unsigned long long seed = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 1;
  if (deals < 1 || deals > 1000000) {
    std::fprintf(stderr, "usage: %s [deals 1..1000000] [seed]\n", argv[0]);
    return 2;
  }
  CVemoDealDriver driver(seed);
  for (long i = 0; i < deals; ++i) {
    DealSummary summary;
    if (!driver.PlayDeal(&summary)) {
      std::fprintf(stderr, "%s\n", driver.error().c_str());
      return 1;
    }
    std::printf("%s\n", plat::GbkToUtf8(summary.text).c_str());
  }
  return 0;
}

// Seeded deals replay byte for byte: the summary lines the deal driver prints for the first
// 2 000 deals of seeds 1-4 hash to the digests recorded from a known-good build.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/text/gbk.h"
#include "platform/time/clock.h"
#include "rules/tests/support/vemo_test_support.h"
#include "rules/vemo/deal_driver.h"

namespace {

constexpr int kDeals = 2000;

// FNV-1a, 64 bits.
uint64_t Fnv1a(uint64_t hash, const std::string& bytes) {
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

struct SeedDigest {
  uint64_t seed;
  uint64_t digest;  // of the printed lines, UTF-8, each ending in '\n'
};

class VemoReplay : public vemotest::ProgramDirTest,
                   public ::testing::WithParamInterface<SeedDigest> {
 protected:
  plat::FakeClock clock_{1};
};

TEST_P(VemoReplay, SummaryLinesMatchTheRecordedDigest) {
  CVemoDealDriver driver(GetParam().seed);
  uint64_t digest = 0xcbf29ce484222325ull;
  for (int d = 0; d < kDeals; ++d) {
    DealSummary summary;
    ASSERT_TRUE(driver.PlayDeal(&summary)) << "deal " << d << ": " << driver.error();
    digest = Fnv1a(digest, plat::GbkToUtf8(summary.text) + "\n");
  }
  EXPECT_EQ(digest, GetParam().digest) << std::hex << "0x" << digest;
}

INSTANTIATE_TEST_SUITE_P(Seeds, VemoReplay,
                         ::testing::Values(SeedDigest{1, 0x6c23e3088768b748},
                                           SeedDigest{2, 0x11bee8e816f6b8f5},
                                           SeedDigest{3, 0x757e2f83958bab13},
                                           SeedDigest{4, 0x122e779bf5e2c79e}));

}  // namespace

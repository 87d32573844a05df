// test-label: threads
// The HTML views against what the stand-in hall serves: its allowed-host file read by the
// views' reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/canvas/canvas.h"
#include "engine/core/entity/input_state.h"
#include "engine/tests/support/pam_image.h"
#include "engine/tests/support/widget_fixture.h"
#include "frame/util/platform_util.h"
#include "frame/web/allowed_hosts.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/cjk_font.h"
#include "platform/tests/support/temp_program_dir.h"
#include "standin/hall/host_file.h"
#include "standin/hall/web_host.h"
#include "tests/e2e/web_view_run.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

std::span<const uint8_t> Bytes(const std::string& s, size_t n) {
  return {reinterpret_cast<const uint8_t*>(s.data()), n};
}

TEST(HallHostFile, TheViewsReaderReadsWhatTheHallWrites) {
  const HallKey key = {0x0f, 0x1e, 0x2d, 0x3c, 0x4b, 0x5a, 0x69, 0x78,
                       0x87, 0x96, 0xa5, 0xb4, 0xc3, 0xd2, 0xe1, 0xf0};
  const std::vector<std::string> hosts = {"127.0.0.1:8000", "Vemo.TEST", std::string(70, 'h'), ""};
  const std::string file = vemo_hall::EncipherHostBlocks(hosts, key);
  ASSERT_EQ(file.size(), hosts.size() * kAllowedHostBlock);
  EXPECT_EQ(file, BuildAllowedHostFile(hosts, key));
  const std::vector<std::string> read = {"127.0.0.1:8000", "vemo.test", std::string(63, 'h'), ""};
  EXPECT_EQ(ParseAllowedHosts(Bytes(file, file.size()), key), read);
  // A last block short of one byte, or of all but one, is not read.
  for (size_t cut : {size_t{1}, kAllowedHostBlock - 1}) {
    EXPECT_EQ(ParseAllowedHosts(Bytes(file, file.size() - cut), key),
              std::vector<std::string>(read.begin(), read.end() - 1))
        << cut;
  }
  HallKey wrong = key;
  wrong[15] ^= 1;
  const std::vector<std::string> garbled = ParseAllowedHosts(Bytes(file, file.size()), wrong);
  ASSERT_EQ(garbled.size(), hosts.size());
  EXPECT_NE(garbled[0], read[0]);
  EXPECT_NE(garbled[1], read[1]);
}

}  // namespace
}  // namespace e2e

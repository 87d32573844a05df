// test-label: threads
// The game's table as the real vemo-hall starts the game (with a report of its table in the
// program's place) on the null backend, the real vemo-server filling the free chairs: the
// client enters the table, and the composed frame shows the felt, four boards with the own
// name and the automatic players, the pack of 108 face-down cards, the side panel with its
// score bar and chat, and no action button.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "engine/tests/support/pam_image.h"
#include "frame/tests/support/standin_server.h"
#include "platform/text/gbk.h"
#include "tests/e2e/hall_run.h"
#include "tests/e2e/probe_run.h"

namespace e2e {
namespace {

// The report's "key=a,b,c" fields as lists of values.
std::map<std::string, std::vector<std::string>> Fields(const std::string& line) {
  std::map<std::string, std::vector<std::string>> fields;
  std::istringstream words(line);
  for (std::string word; words >> word;) {
    const size_t eq = word.find('=');
    if (eq == std::string::npos) continue;
    std::vector<std::string>& values = fields[word.substr(0, eq)];
    std::istringstream parts(word.substr(eq + 1));
    for (std::string part; std::getline(parts, part, ',');) values.push_back(part);
  }
  return fields;
}

struct Rgb {
  int r, g, b;
  bool IsGreen() const { return g > r + 20 && g > b + 10; }
  int Distance(const Rgb& o) const {
    return std::abs(r - o.r) + std::abs(g - o.g) + std::abs(b - o.b);
  }
  bool operator<(const Rgb& o) const { return std::tie(r, g, b) < std::tie(o.r, o.g, o.b); }
};

Rgb At(const PamImage& image, int x, int y) {
  const uint8_t* p = &image.rgba[(size_t(y) * image.width + x) * 4];
  return {p[0], p[1], p[2]};
}

int Int(const std::vector<std::string>& values, size_t i) {
  return i < values.size() ? std::stoi(values[i]) : -1;
}

TEST(GameTableE2e, TheTableShowsFeltBoardsThePackAndTheSidePanel) {
  conntest::StandinServer server;
  conntest::StandinConfig config{kGameKeyHex};
  config.autoFill = true;
  ASSERT_TRUE(server.Start(config)) << server.Output();
  ProbeRun run;
  run.Start(server.port());
  ASSERT_TRUE(server.WaitForLog("user 1001 enters room 1 table 3 chair 2")) << server.Log();
  const std::optional<std::string> report = run.hall.Expect("table-report ");
  ASSERT_TRUE(report);
  auto fields = Fields(*report);

  EXPECT_EQ(fields["felt"], std::vector<std::string>{"1"});
  const int own = Int(fields["own"], 0);
  ASSERT_GE(own, 0);
  ASSERT_LT(own, 4);
  for (int chair = 0; chair < 4; ++chair) {
    SCOPED_TRACE(chair);
    const std::vector<std::string>& board = fields["board" + std::to_string(chair)];
    ASSERT_EQ(board.size(), 5u);
    EXPECT_EQ(board[0], "1") << "shown";
    EXPECT_EQ(board[3], std::to_string(chair)) << "the chair's board draws its player";
    EXPECT_FALSE(board[4].empty()) << "named";
    if (chair == own) {
      EXPECT_EQ(board[4], plat::GbkToUtf8("我自己"));
    } else {
      EXPECT_NE(board[4], plat::GbkToUtf8("我自己")) << "an automatic player";
    }
  }
  const std::vector<std::string>& pack = fields["pack"];
  EXPECT_EQ(Int(pack, 0), 108) << "the whole pack";
  EXPECT_EQ(Int(pack, 1), 0) << "face down";
  EXPECT_EQ(fields["buttons"], std::vector<std::string>{"0"}) << "no action button";
  EXPECT_EQ(Int(fields["chat"], 0), 1) << "the chat";

  // The frame: green felt over most of the view, something else under the boards, the pack
  // and the side panel's parts.
  const std::optional<PamImage> frame = ReadPam(fields["frame"].at(0));
  ASSERT_TRUE(frame);
  const std::vector<std::string>& view = fields["view"];
  const int left = Int(view, 0), top = Int(view, 1), right = Int(view, 2), bottom = Int(view, 3);
  ASSERT_TRUE(left >= 0 && top >= 0 && right <= frame->width && bottom <= frame->height);
  // Green felt over most of the view; its commonest colour is the felt's.
  std::map<Rgb, int> colours;
  int samples = 0, green = 0;
  for (int y = top; y < bottom; y += 7) {
    for (int x = left; x < right; x += 7, ++samples) {
      ++colours[At(*frame, x, y)];
      green += At(*frame, x, y).IsGreen();
    }
  }
  Rgb felt{0, 0, 0};
  for (const auto& [colour, n] : colours) {
    if (n > colours[felt]) felt = colour;
  }
  EXPECT_TRUE(felt.IsGreen()) << felt.r << "," << felt.g << "," << felt.b;
  EXPECT_GT(green, samples / 2) << "the felt";
  const auto drawn_over_felt = [&](int x, int y) {
    return x >= 0 && x < frame->width && y >= 0 && y < frame->height &&
           At(*frame, x, y).Distance(felt) > 30;
  };
  for (int chair = 0; chair < 4; ++chair) {
    const std::vector<std::string>& board = fields["board" + std::to_string(chair)];
    EXPECT_TRUE(drawn_over_felt(Int(board, 1), Int(board, 2))) << "board " << chair;
  }
  EXPECT_TRUE(drawn_over_felt(Int(pack, 2), Int(pack, 3))) << "the pack";
  // The side panel right of the view: its score bar and chat.
  for (const char* part : {"score", "chat"}) {
    const std::vector<std::string>& r = fields[part];
    EXPECT_GE(Int(r, 1), right) << part;
    EXPECT_TRUE(drawn_over_felt((Int(r, 1) + Int(r, 3)) / 2, (Int(r, 2) + Int(r, 4)) / 2)) << part;
  }
  EXPECT_EQ(run.ClientLog().find("因故障关闭"), std::string::npos);
}

}  // namespace
}  // namespace e2e

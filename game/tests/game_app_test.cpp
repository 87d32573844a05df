// The application's settings in "GAMESET", its card faces, its window size and its sound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/app/game_set_values.h"
#include "game/tests/support/game_test_app.h"
#include "platform/fs/path.h"
#include "platform/ini/ini.h"
#include "platform/msg/message_core.h"
#include "platform/window/main_window.h"
#include "platform/window/null_backend.h"

namespace {

using gametest::GameTestApp;

// Binary mode leaves the line ends as they are on disk, so a caller that compares text strips
// carriage returns itself. A file that cannot be opened gives an empty string.
std::string ReadWhole(const std::string& gbk_path) {
  std::ifstream in(plat::ToFsPath(gbk_path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class GameAppTest : public ::testing::Test {
 protected:
  void SetUp() override { std::remove(plat::ToFsPath(app_.GetGameIniPath()).c_str()); }
  void TearDown() override { std::remove(plat::ToFsPath(app_.GetGameIniPath()).c_str()); }
  void Write(const char* key, const char* value) {
    plat::WritePrivateProfileString("GAMESET", key, value, app_.GetGameIniPath());
  }
  // Read fills this by position and the cases list their numbers in the same order, which differs
  // from the order of the keys in the file.
  struct Values {
    int rejectView, scoreType, remind, flashTip, usePeiDa;
    bool operator==(const Values&) const = default;
  };
  Values Read() {
    return {app_.IsRejectViewCards(), app_.GetScoreType(), app_.GetHaveRemindBtn(),
            app_.GetFlashClickTip(), app_.GetUsePeiDa()};
  }
  GameTestApp app_;
};

TEST_F(GameAppTest, SettingsAreReadAndWrittenInTheirOrder) {
  // A save keeps stored keys in their places and appends the missing ones. In the second case
  // Music comes first because it was stored first, its 1 becomes 0, and RejectKanPaiAsk, UsePeiDa
  // and HaveRemindBtn follow at the end with 0.
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    Values read;
    const char* written;
  } cases[] = {
      {"no section",
       {},
       {0, 0, 0, 1, 0},
       "[GAMESET]\nSoundEffect=0\nMusic=0\nRejectKanPaiAsk=0\nUsePeiDa=0\nScoreType=0\n"
       "HaveRemindBtn=0\nFlashClickTip=1\n"},
      {"music is never on",
       {{"Music", "1"}, {"SoundEffect", "1"}, {"ScoreType", "2"}, {"FlashClickTip", "0"}},
       {0, 2, 0, 0, 0},
       "[GAMESET]\nMusic=0\nSoundEffect=1\nScoreType=2\nFlashClickTip=0\nRejectKanPaiAsk=0\n"
       "UsePeiDa=0\nHaveRemindBtn=0\n"},
      {"every value",
       {{"RejectKanPaiAsk", "1"}, {"UsePeiDa", "1"}, {"HaveRemindBtn", "1"}},
       {1, 0, 1, 1, 1},
       "[GAMESET]\nRejectKanPaiAsk=1\nUsePeiDa=1\nHaveRemindBtn=1\nSoundEffect=0\nMusic=0\n"
       "ScoreType=0\nFlashClickTip=1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys saved by the previous case would otherwise count as stored. The application object does
    // carry over, so the third case also needs loading to put ScoreType back from 2 to 0 and
    // FlashClickTip from 0 to 1.
    std::remove(plat::ToFsPath(app_.GetGameIniPath()).c_str());
    for (const auto& [key, value] : c.stored) Write(key, value);
    app_.LoadGameSettings();
    EXPECT_TRUE(Read() == c.read);
    EXPECT_EQ(app_.IsSoundEffectOn(), 0) << "the panel's value, not the stored one";
    app_.SaveGameSettings();
    std::string text = ReadWhole(app_.GetGameIniPath());
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    EXPECT_EQ(text, c.written);
  }
}

TEST_F(GameAppTest, TheFlashTipIsTheOnlyValueChangedAtRunTime) {
  Write("ScoreType", "3");
  app_.LoadGameSettings();
  app_.SetFlashClickTip(0);
  app_.SaveGameSettings();
  const std::string file = app_.GetGameIniPath();
  // The fallback 9 differs from the expected values, so a key missing from the file fails the
  // check instead of passing by its default.
  EXPECT_EQ(plat::GetPrivateProfileInt("GAMESET", "FlashClickTip", 9, file), 0u);
  EXPECT_EQ(plat::GetPrivateProfileInt("GAMESET", "ScoreType", 9, file), 3u);
  EXPECT_EQ(plat::GetPrivateProfileInt("GAMESET", "SoundEffect", 9, file), 0u);
}

TEST_F(GameAppTest, CardFacesCoverEveryId) {
  std::vector<int> seen(54, 0);
  for (int card = 0; card < 104; ++card) {
    const int face = app_.CardToFaceIndex(card);
    // These two stop the test before a face out of range could index past the counters below.
    ASSERT_GE(face, 0) << card;
    ASSERT_LT(face, 52) << card;
    // Card 27, for example, has face 14: suit 1 and value 2 give 1 * 13 + 2 - 1.
    EXPECT_EQ(face, VemoSuitOf(card) * 13 + VemoValueOf(card) - 1) << card;
    ++seen[face];
  }
  for (int face = 0; face < 52; ++face) EXPECT_EQ(seen[face], 2) << "both packs, face " << face;
  const int jokers[][2] = {{104, 52}, {105, 53}, {106, 52}, {107, 53}};
  for (const auto& [card, face] : jokers) EXPECT_EQ(app_.CardToFaceIndex(card), face) << card;
}

TEST_F(GameAppTest, AWindowOf800IsSmallAndOf801IsNot) {
  const plat::HWND hwnd = plat::CreateWindow(nullptr);
  plat::NullWindowBackend window;
  ASSERT_TRUE(window.Open(hwnd, plat::WindowOptions{}));
  // The application finds its width through this global pointer. It has to be cleared before the
  // local backend goes out of scope, or it would dangle.
  plat::SetMainWindow(&window);
  for (const auto& [width, small] : {std::pair{800, 1}, std::pair{801, 0}}) {
    window.SetWindowRect({0, 0, width, 600});
    EXPECT_EQ(app_.IsSmallWindow(), small) << width;
  }
  plat::SetMainWindow(nullptr);
  window.Close();
  plat::DestroyWindow(hwnd);
}

TEST_F(GameAppTest, SoundFollowsThePanelValueAndTheGameAnswers) {
  EXPECT_EQ(app_.IsSoundOff(), 1) << "muted until the panel is confirmed";
  GetGameSetValues().soundEffect = 1;
  EXPECT_EQ(app_.IsSoundOff(), 0);
  // The panel's values outlive the fixture, so the sound goes back to 0 for tests that run later
  // in the same process.
  GetGameSetValues().soundEffect = 0;
  EXPECT_EQ(app_.GetChairCount(), 4);
  EXPECT_EQ(app_.GetHandCardCount(), 27);
  EXPECT_EQ(app_.GetDefaultPort(), 21406);
  EXPECT_EQ(app_.GetVersionMajor(), 3);
  EXPECT_EQ(app_.GetVersionMinor(), 1);
  EXPECT_EQ(app_.GetGameShortName(), std::string("vemo"));
  EXPECT_EQ(app_.GetAdvGridColor(), ParseColorString("", 0xCEE5DD));
  EXPECT_EQ(app_.IsLargeLayout(), 0);
  EXPECT_EQ(app_.FilterChatCommand("/help"), 0);
  EXPECT_EQ(app_.IsReplayRecordingEnabled(), 0);
  // Addresses are compared here and below: callers get the application's own table data and state,
  // not copies.
  EXPECT_EQ(app_.GetGameData(), &app_.TableData());
  EXPECT_EQ(app_.GetTableState(), &app_.TableData().GetTableState());
}

}  // namespace

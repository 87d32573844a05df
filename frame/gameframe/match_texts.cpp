/*
 * Reads 32-bit numbers at fixed byte offsets of the application's match blocks and builds the
 * Chinese texts of the tournament items. The getters share WordAt, and SetSecondsToStart writes
 * the same word that SecondsToStart reads, so a countdown can live in the status block itself. The
 * text builders work on their arguments alone and leave the application untouched.
 */
#include "frame/gameframe/match_texts.h"

#include <cstdint>
#include <cstring>

#include "frame/app/platform_app.h"
#include "frame/notify/notify_body.h"
#include <cstdio>

namespace match {
namespace {

constexpr size_t kSecondsWord = 0, kSignUpCountWord = 4, kNextRankWord = 8;
constexpr size_t kFeeTypeWord = 0, kFeeWord = 4;
constexpr size_t kRoundWord = 16;
// The match result record.
constexpr size_t kRankPoints = 24, kTickets = 28, kSilver = 32, kAwardId = 36, kAwardName = 44;
constexpr size_t kAwardNameEnd = 180;  // the name's field ends where the new tier begins
constexpr uint32_t kAwardColour = 0xffff, kRankPointsColour = 0xffff00;

int WordAt(const void* block, size_t offset) {
  int32_t value = 0;
  // Copying the bytes avoids any demand on the block's alignment.
  std::memcpy(&value, static_cast<const uint8_t*>(block) + offset, sizeof value);
  return value;
}

// Formats with one placeholder are fine here, since printf ignores surplus arguments. Text beyond
// 63 bytes is cut.
std::string Format(const char* format, int a, int b = 0) {
  char text[64];
  std::snprintf(text, sizeof text, format, a, b);
  return text;
}

}  // namespace

int SecondsToStart(CPlatformApp& app) { return WordAt(app.MatchStatus(), kSecondsWord); }

void SetSecondsToStart(CPlatformApp& app, int seconds) {
  const int32_t value = seconds;
  std::memcpy(app.MatchStatus() + kSecondsWord, &value, sizeof value);
}

int SignUpCount(CPlatformApp& app) { return WordAt(app.MatchStatus(), kSignUpCountWord); }
int NextRankPoints(CPlatformApp& app) { return WordAt(app.MatchStatus(), kNextRankWord); }
int FeeType(CPlatformApp& app) { return WordAt(&app.Match(), kFeeTypeWord); }
int Fee(CPlatformApp& app) { return WordAt(&app.Match(), kFeeWord); }
int WashoutRound(CPlatformApp& app) { return WordAt(&app.MatchTable(), kRoundWord); }

std::string CountdownText(int seconds) {
  // 90061 seconds split into 1 day, 1 hour, 1 minute and, in the return line, 1 second.
  const int days = seconds / 86400, hours = seconds % 86400 / 3600;
  const int minutes = seconds % 3600 / 60;
  std::string text = "比赛倒计时:";
  if (seconds >= 86400) text += Format("%d天", days);
  // Testing the whole time as well as the unit keeps zero units after a larger one: 86405 gives
  // 1天0小时0分5秒, while 65 gives just 1分5秒.
  if (hours > 0 || seconds >= 86400) text += Format("%d小时", hours);
  if (minutes > 0 || seconds >= 3600) text += Format("%d分", minutes);
  return text + Format("%d秒", seconds % 60);
}

std::string FeeText(int fee_type, int fee) {
  if (fee_type == 1) return Format("报名费%d两\r\n", fee);
  if (fee_type == 2) return Format("报名费%d通宝\r\n", fee);
  return "";
}

std::string RestTablesText(int tables, int places) {
  if (places > 0) return Format(" 还有%d桌游戏中，前%d名晋级", tables, places);
  return Format("还有%d桌游戏中", tables);
}

std::string WashoutRoundText(int round) { return Format("定局淘汰第%d轮", round); }

std::string ResultText(const void* record) {
  const auto word = [&](size_t offset) { return notify::WordAt(record, offset); };
  std::string text = "\r\n";
  if (word(kAwardId) > 0) {
    // A name filling its whole field, from 44 to 180, has 136 bytes; with the indent, the colour
    // tag and the line end that makes 149, so the line fits.
    char line[200];
    std::snprintf(line, sizeof line, "  <c=%d>%s\r\n", int(kAwardColour),
                  notify::TextAt(record, kAwardNameEnd, kAwardName).c_str());
    text += line;
  }
  if (word(kSilver) != 0) text += Format("  银两   +%d\r\n", word(kSilver));
  if (word(kTickets) != 0) text += Format("  奖券   +%d\r\n", word(kTickets));
  text += "\r\n";
  if (word(kRankPoints) > 0) {
    char line[64];
    std::snprintf(line, sizeof line, "  <c=%d>段位分   +%d", int(kRankPointsColour),
                  word(kRankPoints));
    text += line;
  }
  return text;
}

}  // namespace match

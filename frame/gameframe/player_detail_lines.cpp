/*
 * Turns a player's record into positioned, coloured lines of text for the detail panel. A seat
 * record becomes one column of eleven evenly spaced rows, a match detail becomes labels with
 * values beside them at fixed heights. Both add up the games in 64 bits, cap the sum to an int and
 * pass it to DetailPercent for the rates. The lines own their strings, so the record may go away
 * afterwards.
 */
#include "frame/gameframe/player_detail_lines.h"

#include <cstdio>
#include <iterator>

#include "frame/util/platform_util.h"
#include "platform/text/dbcs.h"

namespace {

constexpr uint32_t kFirstLinesColour = 6023382;
constexpr uint32_t kLinesColour = 13495505;
constexpr int kSeatX = 145, kSeatTop = 70, kSeatStep = 18;
constexpr int kMatchLabelX = 155, kMatchValueX = 205;

std::string Format(const char* format, long long value) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string Format(const char* format, const std::string& value) {
  char text[128];
  // A std::string cannot pass through printf's variable arguments, hence this overload beside the
  // numeric one.
  std::snprintf(text, sizeof text, format, value.c_str());
  return text;
}

std::string Field(const char* field, size_t size) {
  return std::string(plat::FieldText(field, size));
}

}  // namespace

std::string DetailPercent(int part, int games, const char* none) {
  // Guards the division. The caller picks the text for a player without games: "0.00%" for the
  // drop rate, "100%" for the win rate.
  if (games <= 0) return none;
  char text[32];
  // Starting with 100.0 makes the whole calculation floating point: 1 of 3 gives 33.33%.
  std::snprintf(text, sizeof text, "%.2f%%", 100.0 * part / games);
  return text;
}

std::vector<DetailLine> SeatDetailLines(const SeatRecord& r, bool silver_room) {
  const std::string silver = Format("   银 子 ： %lld 两", r.silver);
  const std::string wealth = Format("财富等级 ： %s", GetWealthTitle(r.silver));
  const std::string score = Format("   积 分 ： %lld", r.score);
  const std::string level = Format("   级 别 ： %s", Field(r.levelName, sizeof r.levelName));
  // Sums of outside words: kept in 64 bits.
  const long long games = static_cast<long long>(r.wins) + r.losses + r.draws;
  // Without the cap, a sum above the int range could turn negative and DetailPercent would treat
  // the player as having no games.
  const int bounded = games > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(games);
  // The order of the first four rows depends on the room: silver, wealth, score, level in the
  // silver room, otherwise score, level, silver, wealth. The remaining seven are the same in both.
  const std::string texts[] = {
      silver_room ? silver : score,
      silver_room ? wealth : level,
      silver_room ? score : silver,
      silver_room ? level : wealth,
      Format("   经 验 ： %lld", r.minutes),
      Format("断 线 率 ： %s", DetailPercent(r.brokenGames, bounded, "0.00%")),
      Format("   网 速 ： %lld", r.netSpeed),
      Format("   赢 局 ： %lld", r.wins),
      Format("   输 局 ： %lld", r.losses),
      Format("   和 局 ： %lld", r.draws),
      Format("   胜 率 ： %s", DetailPercent(r.wins, bounded, "100%")),
  };
  std::vector<DetailLine> lines;
  for (size_t i = 0; i < std::size(texts); ++i) {
    // Row 0 stands at y 70 and row 10 at 70 + 10 * 18 = 250. The colour follows the position, so
    // whichever pair comes first is highlighted.
    lines.push_back({kSeatX, kSeatTop + static_cast<int>(i) * kSeatStep,
                     i < 2 ? kFirstLinesColour : kLinesColour, texts[i]});
  }
  return lines;
}

std::vector<DetailLine> MatchDetailLines(const MatchPlayerDetail& d) {
  const long long games = static_cast<long long>(d.wins) + d.losses + d.draws;
  const int bounded = games > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(games);
  char points[32];
  std::snprintf(points, sizeof points, "%d/%d", d.rankPoints, d.rankTarget);
  char match[96];
  // Each count gets its own colour tag: 3 wins, 1 loss and no draws give
  // <c=255>3胜<c=65280>1负<c=1892862>0平.
  std::snprintf(match, sizeof match, "<c=%d>%d胜<c=%d>%d负<c=%d>%d平", 255, d.matchWins, 65280,
                d.matchLosses, 1892862, d.matchDraws);
  const struct {
    int y;
    const char* label;
    std::string value;  // empty: none
  } rows[] = {
      {70, "段位", ""},
      {100, "段位分", points},
      {130, "赢", std::to_string(d.wins)},
      {150, "输", std::to_string(d.losses)},
      {170, "和", std::to_string(d.draws)},
      {190, "胜率", DetailPercent(d.wins, bounded, "100%")},
      {220, "本场", match},
  };
  std::vector<DetailLine> lines;
  for (const auto& row : rows) {
    lines.push_back({kMatchLabelX, row.y, kLinesColour, row.label});
    // A row without a value yields its label alone, as 段位 does, so the seven rows make 13 lines.
    if (!row.value.empty()) lines.push_back({kMatchValueX, row.y, kLinesColour, row.value});
  }
  return lines;
}

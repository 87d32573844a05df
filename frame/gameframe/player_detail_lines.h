// The texts of the player detail panel, where they go and in which colour: one list for a
// seat record (ordinary tables) and one for a match detail (tournaments).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "frame/records/match_player_detail.h"
#include "frame/records/seat_records.h"

struct DetailLine {
  int x, y;  // the text's top-left corner on the panel
  uint32_t colour;
  std::string text;  // GBK; may hold colour tags
};

// Font 宋体 12, weight 400. The silver room shows silver and wealth first, others score and
// level.
std::vector<DetailLine> SeatDetailLines(const SeatRecord& record, bool silver_room);
std::vector<DetailLine> MatchDetailLines(const MatchPlayerDetail& detail);

// part / games as "%.2f%%", or `none` without games.
std::string DetailPercent(int part, int games, const char* none);

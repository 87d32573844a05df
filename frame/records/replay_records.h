// The table and seat records of an ordinary replay file, which the application reads back
// into its room and seat state.
#pragma once

#include <cstddef>
#include <cstdint>

struct ReplayTableRecord {
  int32_t roomId;
  int32_t tableNo;
  int32_t chairCount;  // seat records that follow
  int32_t reserved12;
  int32_t roomType;
  int32_t silverRoom;  // 1 in a silver room
  int32_t reserved24;
  int32_t gameNumber;
  int32_t banker;
  int32_t reserved36[5];
  int32_t baseScore;
  int32_t multiplier;
  int32_t roomOptions;
  int32_t reserved68[37];
};
static_assert(sizeof(ReplayTableRecord) == 216);
static_assert(offsetof(ReplayTableRecord, gameNumber) == 28);
static_assert(offsetof(ReplayTableRecord, baseScore) == 56);
static_assert(offsetof(ReplayTableRecord, roomOptions) == 64);

struct ReplaySeatRecord {
  int32_t userId;
  int32_t flags;
  int32_t status;
  int32_t chair;
  int32_t sex;
  int32_t value;
  int32_t characterId;
  char name[32];
  char secondName[16];
  int32_t silver;
  int32_t level;
  char levelName[16];
  int32_t score;
  int32_t brokenGames;
  int32_t wins;
  int32_t losses;
  int32_t draws;
  int32_t games;
  int32_t seconds;
  int32_t reserved128[16];
};
static_assert(sizeof(ReplaySeatRecord) == 192);
static_assert(offsetof(ReplaySeatRecord, name) == 28);
static_assert(offsetof(ReplaySeatRecord, silver) == 76);
static_assert(offsetof(ReplaySeatRecord, levelName) == 84);
static_assert(offsetof(ReplaySeatRecord, seconds) == 124);

// The users' safe boxes, kept in memory by the server: each box's balance, the challenge of its
// last key query, the wrong answers in a row and the silver taken into the game today. The
// lobby checks who asks and the table; this decides the transfers.
//
// A box with a protection password needs, for every withdrawal, the answer to the challenge of
// the key query just before it: (challenge + password) mod 100 000 000. Each withdrawal uses up
// the challenge; the third wrong answer in a row locks withdrawals for LockSeconds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/time/chrono.h"
#include "standin/server/server_config.h"

namespace vemo_server {

inline constexpr uint32_t RSP_BAD_PARAM = 1011;            // a wrong protection answer
inline constexpr uint32_t RSP_SAFEBOX_SHORT = 60005;       // not so much in the box or carried
inline constexpr uint32_t RSP_KEY_LOCKED = 60029;          // too many wrong answers
inline constexpr uint32_t RSP_SAFEBOX_NO_KEY = 60000;      // no protection password
inline constexpr uint32_t RSP_DAILY_LIMIT = 60086;         // {used today, limit}
inline constexpr uint32_t RSP_GIFT_KEEP = 60092;           // {carried, to keep}
inline constexpr uint32_t RSP_TABLE_READY = 229600;        // the player has started
inline constexpr uint32_t RSP_TABLE_PLAYING = 229601;      // the table plays
inline constexpr uint32_t RSP_BELOW_ROOM_SILVER = 229603;  // {the room's least}
inline constexpr uint32_t RSP_ABOVE_ROOM_SILVER = 229604;  // {the room's most}
inline constexpr int kWrongAnswersToLock = 3;
inline constexpr int32_t kChallengeModulus = 100000000;

// What a transfer came to: RSP_SUCCESS with the silver now carried, else the refusal's code,
// its data words and why.
struct SafeBoxVerdict {
  uint32_t code = 0;
  std::vector<int32_t> words;
  std::string why;
  int32_t carried = 0;
};

class CSafeBoxes {
 public:
  explicit CSafeBoxes(const SafeBoxSettings& settings);

  int32_t Balance(int32_t userId);
  // A new challenge for the user's next withdrawal, or nothing when no password protects it.
  std::optional<int32_t> NewChallenge(int32_t userId);
  // Into the game: amount from the box onto the carried silver, at most roomMost (0: no limit).
  SafeBoxVerdict Take(int32_t userId, int32_t amount, int32_t answer, int32_t carried,
                      int32_t roomMost);
  // Into the box: amount of the carried silver, keeping roomLeast (0: no limit).
  SafeBoxVerdict Save(int32_t userId, int32_t amount, int32_t carried, int32_t roomLeast);

 private:
  struct Box {
    int64_t balance = 0;
    std::optional<int32_t> challenge;
    int wrongAnswers = 0;
    std::chrono::steady_clock::time_point lockedUntil{};
    int64_t day = -1;  // the day takenToday counts
    int64_t takenToday = 0;
  };
  Box& BoxOf(int32_t userId);
  // Uses up the challenge; a refusal when the answer does not fit it.
  std::optional<SafeBoxVerdict> CheckAnswer(Box& box, int32_t answer);

  const SafeBoxSettings settings_;
  std::unordered_map<int32_t, Box> boxes_;
};

}  // namespace vemo_server

/*
 * Moves silver between a user's box and the amount his seat carries, refusing transfers that break
 * the settings or the room's limits. The carried amount is not stored here: the caller passes it
 * in and takes the new one from the verdict. Boxes appear on first use and keep the challenge, the
 * lock and the day's total between calls. With a password set, NewChallenge has to precede each
 * Take.
 */
#include "standin/server/safe_box.h"

#include <algorithm>
#include <ctime>
#include <limits>
#include <string>

#include "platform/random/random.h"
#include "standin/server/server_codes.h"

namespace vemo_server {
namespace {

constexpr int64_t kMostCarried = std::numeric_limits<int32_t>::max();

// The local calendar day, for the daily limit.
int64_t Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // 400 exceeds any day of the year, so years never overlap: year 124, day 365 gives 49965 and the
  // next day 50000. The gaps make the number fit for equality tests only.
  return int64_t{local.tm_year} * 400 + local.tm_yday;
}

SafeBoxVerdict Refused(uint32_t code, std::string why, std::vector<int32_t> words = {}) {
  return SafeBoxVerdict{code, std::move(words), std::move(why), 0};
}

int32_t Clamped(int64_t value) {
  return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, 0), kMostCarried));
}

}  // namespace

CSafeBoxes::CSafeBoxes(const SafeBoxSettings& settings) : settings_(settings) {}

CSafeBoxes::Box& CSafeBoxes::BoxOf(int32_t userId) {
  const auto [it, added] = boxes_.try_emplace(userId);
  // Only a new box gets the opening balance; one emptied to 0 stays empty.
  if (added) it->second.balance = settings_.balance;
  return it->second;
}

int32_t CSafeBoxes::Balance(int32_t userId) { return Clamped(BoxOf(userId).balance); }

std::optional<int32_t> CSafeBoxes::NewChallenge(int32_t userId) {
  if (!settings_.password) return std::nullopt;
  Box& box = BoxOf(userId);
  box.challenge = settings_.challenge ? *settings_.challenge
                                      : static_cast<int32_t>(plat::RandomU32() % kChallengeModulus);
  return box.challenge;
}

std::optional<SafeBoxVerdict> CSafeBoxes::CheckAnswer(Box& box, int32_t answer) {
  const auto now = std::chrono::steady_clock::now();
  if (box.wrongAnswers >= kWrongAnswersToLock) {
    if (now < box.lockedUntil) return Refused(RSP_KEY_LOCKED, "withdrawals are locked");
    box.wrongAnswers = 0;
  }
  if (!settings_.password) return std::nullopt;
  const std::optional<int32_t> challenge = box.challenge;
  // Cleared before the comparison, so an answer works once, right or wrong; repeating it without a
  // new query counts as another wrong answer.
  box.challenge.reset();
  // Challenge 99999990 with password 25 wants 15. The ini file allows at most 99999999 for either,
  // so the sum fits in 32 bits.
  if (challenge && answer == (*challenge + *settings_.password) % kChallengeModulus) {
    box.wrongAnswers = 0;
    return std::nullopt;
  }
  // The count stays at 3 during the lock; the first attempt after it expires starts again from 0.
  if (++box.wrongAnswers >= kWrongAnswersToLock) {
    box.lockedUntil = now + std::chrono::seconds(settings_.lockSeconds);
    return Refused(RSP_KEY_LOCKED, "the third wrong answer in a row locks withdrawals");
  }
  return Refused(RSP_BAD_PARAM,
                 challenge ? "the answer " + std::to_string(answer) + " does not fit the challenge"
                           : std::string("no challenge was asked for"));
}

SafeBoxVerdict CSafeBoxes::Take(int32_t userId, int32_t amount, int32_t answer, int32_t carried,
                                int32_t roomMost) {
  Box& box = BoxOf(userId);
  if (amount <= 0) return Refused(RSP_FAILED, "amount " + std::to_string(amount));
  if (std::optional<SafeBoxVerdict> refused = CheckAnswer(box, answer)) return *refused;
  // With a password set, a refusal from here on has already used up the challenge, so a retry
  // needs a new key query.
  if (box.balance < amount) {
    return Refused(RSP_SAFEBOX_SHORT, "the box holds " + std::to_string(box.balance));
  }
  const int64_t after = int64_t{carried} + amount;
  if (roomMost > 0 && after > roomMost) {
    return Refused(RSP_ABOVE_ROOM_SILVER, "above the room's most", {roomMost});
  }
  if (after > kMostCarried) return Refused(RSP_FAILED, "more silver than a seat carries");
  const int64_t today = Today();
  if (box.day != today) {
    box.day = today;
    box.takenToday = 0;
  }
  // With a limit of 1000 and 700 taken, 300 more passes and 301 is refused with {700, 1000}.
  if (settings_.dailyLimit > 0 && box.takenToday + amount > settings_.dailyLimit) {
    return Refused(RSP_DAILY_LIMIT, "the daily limit",
                   {Clamped(box.takenToday), settings_.dailyLimit});
  }
  // Silver moves only after the last check, so a refusal leaves the balance untouched.
  box.balance -= amount;
  box.takenToday += amount;
  return SafeBoxVerdict{RSP_SUCCESS, {}, {}, static_cast<int32_t>(after)};
}

SafeBoxVerdict CSafeBoxes::Save(int32_t userId, int32_t amount, int32_t carried,
                                int32_t roomLeast) {
  Box& box = BoxOf(userId);
  if (amount <= 0) return Refused(RSP_FAILED, "amount " + std::to_string(amount));
  if (amount > carried) {
    return Refused(RSP_SAFEBOX_SHORT, "the seat carries " + std::to_string(carried));
  }
  // amount is now within 1..carried, so this cannot fall below 0.
  const int32_t after = carried - amount;
  if (settings_.giftKeep > 0 && after < settings_.giftKeep) {
    return Refused(RSP_GIFT_KEEP, "the gift stays at the table", {carried, settings_.giftKeep});
  }
  if (roomLeast > 0 && after < roomLeast) {
    return Refused(RSP_BELOW_ROOM_SILVER, "below the room's least", {roomLeast});
  }
  box.balance += amount;
  return SafeBoxVerdict{RSP_SUCCESS, {}, {}, after};
}

}  // namespace vemo_server

/*
 * Keeps the client's table in three stores: raw start information, the table state and the last
 * result. Server blocks are copied over them whole or in part, and the getters read straight from
 * them. Ready marks live in the start information, so resetting the table state leaves them alone,
 * while SetStartBlock clears them itself. Trump calls are merged instead of overwritten, with
 * StoreTrumpCall keeping each chair's call and the strongest one.
 */
#include "game/data/vemo_table_data.h"

#include <cstring>

#include "frame/app/platform_app.h"

static_assert(CVemoTableData::kStartInfoBytes == kStartInfoSize);
static_assert(CVemoTableData::kChairFlagsOffset == 20);
// Eight 4-byte words from offset 20 end at 52. The flags are reached by byte offset, so a moved
// field must stop the build.
static_assert(CVemoTableData::kChairFlagsOffset + 4 * CVemoTableData::kFlagChairs == 52);
static_assert(offsetof(TableStateBlock, head.holderArea) == 164);
static_assert(offsetof(TableStateBlock, head.holderArea) + 4 * kVemoBottomCards == 196);
static_assert(offsetof(TableStateBlock, head.const90) == 68);
static_assert(offsetof(TableStateBlock, head.const3) == 72);
static_assert(offsetof(TableStateBlock, head.allBit4000) == 48);

namespace {

// A missing app counts as not offline, so the waits then come from the table state.
bool IsOffline() {
  const CPlatformApp* app = GetPlatformApp();
  return app != nullptr && app->GetRunMode() == RUN_MODE_OFFLINE;
}

}  // namespace

// The state and result have no initialisers of their own, so they are filled here; the start
// information is zeroed at its declaration.
CVemoTableData::CVemoTableData() {
  ResetTableState();
  std::memset(&result_, 0, sizeof result_);
  reserved_ = 0;
}

// Copied bytewise because the buffer is a plain byte array: chair 2's word is at 20 + 8 = 28. The
// range is not tested here, so callers must keep chair within 0..7.
void CVemoTableData::SetChairFlags(int chair, int32_t flags) {
  std::memcpy(startInfo_ + kChairFlagsOffset + 4u * chair, &flags, sizeof flags);
}

int32_t CVemoTableData::GetChairFlags(int chair) const {
  if (chair < 0 || chair >= kFlagChairs) return 0;
  int32_t flags = 0;
  std::memcpy(&flags, startInfo_ + kChairFlagsOffset + 4u * chair, sizeof flags);
  return flags;
}

int CVemoTableData::IsChairActed(int chair) {
  return (GetChairFlags(chair) & kChairReadyFlag) != 0 ? 1 : 0;
}

void CVemoTableData::MarkChairActed(int chair) {
  if (chair >= 0 && chair < kFlagChairs)
    SetChairFlags(chair, GetChairFlags(chair) | kChairReadyFlag);
}

// The argument is ignored and every chair is cleared; 0x7 goes back to 0x5.
void CVemoTableData::ClearChairActed(int /*chair*/) {
  for (int chair = 0; chair < kFlagChairs; ++chair) {
    SetChairFlags(chair, GetChairFlags(chair) & ~kChairReadyFlag);
  }
}

void CVemoTableData::ResetTableState() {
  std::memset(&state_, 0, sizeof state_);
  // Must follow the zeroing, which would otherwise wipe the -1 card slots it sets.
  ResetTableStateBlock(&state_);
}

// The result is a live reference, so a write made with a chair out of range lands in chair 0's
// record.
ChairState& CVemoTableData::GetChairRecord(int chair) {
  return state_.chairs[chair >= 0 && chair < kVemoChairs ? chair : 0];
}

int CVemoTableData::GetCallStrength() const {
  const int caller = state_.deal.latestCaller;
  if (caller < 0 || caller >= kVemoChairs) return 0;
  return state_.deal.calls[caller].cardCount;
}

// Equal counts favour the later call. If chair 1 leads with 2 cards and chair 3 calls with 2,
// chair 3 takes over the lead and the trump; with 1 card it would just fill its own slot.
void CVemoTableData::StoreTrumpCall(const CallRecord& call) {
  const int chair = call.chair;
  if (chair < 0 || chair >= kVemoChairs) return;
  if (call.cardCount >= state_.deal.calls[chair].cardCount) state_.deal.calls[chair] = call;
  // The slot is already updated here, so when the leader calls again this compares against the
  // leader's new count.
  if (call.cardCount >= GetCallStrength()) {
    SetTrumpSuit(call.trumpSuit);
    state_.deal.latestCaller = chair;
  }
}

void CVemoTableData::SetBottomCards(const int32_t cards[kVemoBottomCards]) {
  std::memcpy(state_.head.bottom, cards, sizeof state_.head.bottom);
}

void CVemoTableData::SetChairRecordFromReply(const void* reply, size_t length) {
  constexpr size_t kAt = 32;
  // The table is 144 bytes, so a reply under 32 + 144 = 176 bytes changes nothing.
  if (reply == nullptr || length < kAt + sizeof state_.deal.tributePlan) return;
  std::memcpy(state_.deal.tributePlan, static_cast<const uint8_t*>(reply) + kAt,
              sizeof state_.deal.tributePlan);
}

void CVemoTableData::SetChairRecord(const TributePlanEntry table[kVemoChairs]) {
  std::memcpy(state_.deal.tributePlan, table, sizeof state_.deal.tributePlan);
}

int CVemoTableData::GetAuctionWait() const {
  return IsOffline() ? OfflineWaits::kAuction : state_.head.auctionWait;
}
int CVemoTableData::GetCallWait() const {
  return IsOffline() ? OfflineWaits::kCall : state_.head.callWait;
}
int CVemoTableData::GetExchangeWait() const {
  return IsOffline() ? OfflineWaits::kExchange : state_.head.tributeWait;
}
int CVemoTableData::GetReturnWait() const {
  return IsOffline() ? OfflineWaits::kReturn : state_.head.returnWait;
}
int CVemoTableData::GetBottomWait() const {
  return IsOffline() ? OfflineWaits::kBottom : state_.head.bottomWait;
}
int CVemoTableData::GetFirstThrowTime() const {
  return IsOffline() ? OfflineWaits::kFirstThrow : state_.head.firstThrowTime;
}

void CVemoTableData::OnBottomCards(const PlayStartBlock& record) {
  CPlatformApp* app = GetPlatformApp();
  if (record.bottomCount != kVemoBottomCards) {
    if (app != nullptr) app->ShowMessageBox(kBottomCountErrorText, nullptr, nullptr, 0, 0, "");
    return;
  }
  SetBanker(record.banker);
  // With no app the own chair is unknown, so the cards are hidden as for any other player.
  if (app == nullptr || record.banker != app->GetChairNO()) {
    for (int32_t& card : state_.head.bottom) card = -1;
    return;
  }
  SetBottomCards(record.buried);
  std::memcpy(state_.head.holderArea, record.dealt, sizeof record.dealt);
  // The buried cards follow the eight dealt ones, in slots 8 to 15 of the area.
  std::memcpy(state_.head.holderArea + kVemoBottomCards, record.buried, sizeof record.buried);
}

void CVemoTableData::SetStartBlock(const StartBlock& block) {
  ClearChairActed(0);
  // Replaces the head alone; the deal and chair records keep their contents.
  state_.head = block;
  std::memset(&result_, 0, sizeof result_);
}

void CVemoTableData::SetResultBlock(const ResultBlock& block) {
  SetStatus(TABLE_STATUS_RESULT);
  result_ = block;
}

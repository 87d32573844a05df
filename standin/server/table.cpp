/*
 * Keeps who sits and who looks on at one table, and moves it between waiting and playing.
 * BeginGame builds the rules object, the sink and the deal at the first start and keeps them for
 * later deals of the same users; EndDeal leaves them in place, while EndGame drops them. StateFor
 * and StartInfoFor turn what the table holds into bodies for clients.
 */
#include "standin/server/table.h"

#include <algorithm>

#include "rules/vemo/vemo_blocks.h"
#include "rules/vemo/vemo_rules.h"
#include "standin/server/table_deal.h"

namespace vemo_server {

CServerTable::CServerTable(int32_t roomId, int32_t number) : roomId_(roomId), number_(number) {}

CServerTable::~CServerTable() = default;

int CServerTable::ChairOf(int32_t userId) const {
  for (int chair = 0; chair < kChairs; ++chair) {
    // Free seats hold user 0, so without the first test a query for 0 would find a free chair.
    if (userId != 0 && seat(chair).userId == userId) return chair;
  }
  return -1;
}

bool CServerTable::AddLookOn(const LookOn& lookOn) {
  if (lookOns_.size() >= kMaxLookOns) return false;
  lookOns_.push_back(lookOn);
  return true;
}

void CServerTable::RemoveLookOn(uint32_t token) {
  std::erase_if(lookOns_, [&](const LookOn& l) { return l.token == token; });
  std::erase_if(viewGrants_, [&](const ViewGrant& g) { return g.token == token; });
}

std::vector<uint32_t> CServerTable::Audience() const {
  std::vector<uint32_t> tokens;
  for (const Seat& s : seats_) {
    if (s.Online()) tokens.push_back(s.token);
  }
  for (const LookOn& l : lookOns_) tokens.push_back(l.token);
  return tokens;
}

bool CServerTable::AllStarted() const {
  return std::all_of(seats_.begin(), seats_.end(),
                     [](const Seat& s) { return !s.Free() && s.started; });
}

bool CServerTable::HasFreeChair() const {
  return std::any_of(seats_.begin(), seats_.end(), [](const Seat& s) { return s.Free(); });
}

bool CServerTable::PersonStarted() const {
  return std::any_of(seats_.begin(), seats_.end(),
                     [](const Seat& s) { return !s.Free() && !s.automatic && s.started; });
}

void CServerTable::BeginGame(std::unique_ptr<IDealSink> sink, uint64_t seed, bool auction) {
  phase_ = TablePhase::kPlaying;
  std::array<int32_t, kChairs> users{};
  for (int chair = 0; chair < kChairs; ++chair) users[chair] = seat(chair).userId;
  // Users are compared chair by chair, so the same four in other chairs get a new rules object. On
  // a match the sink passed in is dropped, and seed and auction have no effect.
  if (rules_ && users == rulesUsers_) return;
  // The old deal works on the old rules object and sink, so it goes before either is replaced.
  deal_.reset();
  rules_ = std::make_unique<CVemoRules>(kServerRuleOptions | (auction ? RULE_OPT_CALL_TRUMP : 0),
                                        roomId_, number_);
  rulesUsers_ = users;
  if (seed != 0) rules_->SetShuffleSeed(seed);
  for (int chair = 0; chair < kChairs; ++chair) {
    auto player = std::make_unique<PlayerRecord>();
    player->userId = users[chair];
    player->chair = chair;
    player->score = seat(chair).record.score;
    rules_->AddPlayer(player);
  }
  sink_ = std::move(sink);
  deal_ = std::make_unique<CTableDeal>(*rules_, *sink_, auction);
}

void CServerTable::EndDeal() {
  phase_ = TablePhase::kWaiting;
  exitVote_ = {};
  viewGrants_.clear();
  // Automatic players count as started for the next deal at once; everyone else has to press start
  // again.
  for (Seat& s : seats_) s.started = s.automatic;
}

void CServerTable::EndGame() {
  phase_ = TablePhase::kWaiting;
  deal_.reset();
  sink_.reset();
  rules_.reset();
  rulesUsers_ = {};
  exitVote_ = {};
  viewGrants_.clear();
  for (Seat& s : seats_) s.started = s.automatic;
}

std::vector<uint8_t> CServerTable::StateFor(int chair, bool lookOn) {
  std::vector<uint8_t> block(kTableStateSize, 0);
  if (!rules_) return block;
  rules_->BuildTableState(block.data(), block.size(), chair, lookOn ? 1 : 0);
  // The exchanged cards sit in hands now: only their holders see their ids.
  auto* state = reinterpret_cast<TableStateBlock*>(block.data());
  // A card given by chair 1 and now in chair 3's hand keeps its id in chair 3's own state, but
  // becomes -1 for the other chairs and for lookers-on, even those watching chair 3. A card that
  // has left the hands keeps its id for all viewers.
  const auto hide = [&](int32_t& card) {
    const DealCardRecord* rec = rules_->FindCardRecord(card);
    if (rec && rec->state == CARD_STATE_HAND && (lookOn || rec->owner != chair)) card = -1;
  };
  for (int32_t& card : state->deal.reservedCards) hide(card);
  for (TributePlanEntry& entry : state->deal.tributePlan) {
    for (int32_t& card : entry.cards) hide(card);
  }
  return block;
}

StartInfo CServerTable::StartInfoFor() const {
  StartInfo info{};
  for (int chair = 0; chair < kChairs; ++chair) {
    if (seat(chair).started) info.chairFlags[chair] = kChairStarted;
  }
  return info;
}

}  // namespace vemo_server

// test-label: threads
// The players' records as the server has them: a deal's result sends the whole table the list
// of the seats' moved scores and levels.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>

#include "rules/table_records.h"
#include "rules/vemo/vemo_blocks.h"
#include "standin/server/tests/support/deal_player.h"
#include "standin/server/tests/support/server_fixture.h"

namespace {

using namespace server_test;

// Plays a full deal through scripted players, with a looker-on at the table, then compares the
// list each of the five clients receives with one computed from the deal's result notice.
// EntriesOf unpacks a list into Entry values, so both sides compare with ==.
constexpr uint32_t kInfoList = 211030;
// Bytes before the first entry, then bytes per entry: four entries make 20 + 4 * 52 = 228.
constexpr size_t kEntries = 20, kEntrySize = 52;

struct Entry {
  int32_t user, score, silver, level;
  std::string levelName;
  bool operator==(const Entry&) const = default;
};

// The level name is compared but not printed, so a mismatch that shows two identical lines lies in
// the name.
std::ostream& operator<<(std::ostream& out, const Entry& e) {
  return out << "{" << e.user << " score " << e.score << " silver " << e.silver << " level "
             << e.level << "}";
}

std::vector<Entry> EntriesOf(const Notice& list) {
  const int32_t count = WordAt(list.data, 0);
  // A negative count is taken as 0 here, because the cast to size_t would turn it into a huge
  // size.
  EXPECT_EQ(list.data.size(), kEntries + kEntrySize * static_cast<size_t>(std::max(count, 0)));
  std::vector<Entry> entries;
  for (int32_t i = 0; i < count; ++i) {
    const size_t at = kEntries + kEntrySize * static_cast<size_t>(i);
    entries.push_back(Entry{WordAt(list.data, at), WordAt(list.data, at + 8),
                            WordAt(list.data, at + 12), WordAt(list.data, at + 16),
                            TextAt(list.data, at + 20, 16)});
  }
  return entries;
}

using PlayerInfoTest = ServerFixture;

TEST_F(PlayerInfoTest, AResultSendsTheTableTheNewScoresAndLevels) {
  auto players = PlayingTable();
  auto watcher = Connect(Who{201, 1, 0, 0, true});
  ASSERT_EQ(watcher->Enter().code, kEnterState);
  std::vector<DealPlayer> dealers;
  for (auto& p : players) dealers.emplace_back(*p);
  std::optional<Notice> result;
  for (int round = 0; round < 2000 && !result; ++round) {
    bool acted = false;
    for (DealPlayer& d : dealers) {
      const uint32_t code = d.Act();
      ASSERT_TRUE(code == 0 || code == kSuccess) << code;
      acted |= code != 0;
    }
    // After a round with a move this only polls, so the next move follows at once; when nobody
    // could act it waits up to 2500 for the result.
    result = players[0]->WaitFor(kResult, acted ? 0 : 2500);
  }
  ASSERT_TRUE(result) << "the deal did not end";
  ASSERT_EQ(result->data.size(), sizeof(ResultBlock));
  std::vector<Entry> expected;
  for (int chair = 0; chair < 4; ++chair) {
    // Byte offset of the chair's word in an array of four-byte values. Titles take 16 bytes each,
    // hence 4 * c: chair 2 has c = 8 and its title at 32.
    const size_t c = 4 * static_cast<size_t>(chair);
    expected.push_back(Entry{101 + chair,
                             WordAt(result->data, offsetof(TableResult, scoresBefore) + c) +
                                 WordAt(result->data, offsetof(TableResult, scoreChanges) + c),
                             0, WordAt(result->data, offsetof(TableResult, levelsAfter) + c),
                             TextAt(result->data, offsetof(TableResult, titles) + 4 * c, 16)});
  }
  int32_t moved = 0;
  for (int chair = 0; chair < 4; ++chair) {
    moved += std::abs(WordAt(result->data, offsetof(TableResult, scoreChanges) + 4 * chair));
  }
  // Without a moved score, a list still holding the old scores would pass the comparison below.
  EXPECT_GT(moved, 0) << "a deal moves scores";
  for (TestClient* c :
       {players[0].get(), players[1].get(), players[2].get(), players[3].get(), watcher.get()}) {
    const auto list = c->WaitFor(kInfoList);
    ASSERT_TRUE(list) << c->who().user;
    EXPECT_EQ(EntriesOf(*list), expected) << c->who().user;
  }
}

}  // namespace

/*
 * Tests the chunk list, in which a message is cut into entries of a 4-byte length word and that
 * many bytes. Composing is compared with expected entry sizes and undone by decomposing, both
 * through a second buffer and in place. Malformed lists are fed in by hand and judged by the
 * return value, the emptied output and the log line. The last tests parse a composed list into a
 * view and run a callback over 16-byte blocks that may straddle entries.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "net/base/ksl_buffer.h"
#include "net/base/ksl_log.h"
#include "net/proto/ksl_chunks.h"
#include "net/tests/support/net_proto_test_util.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

// Builds a length word low byte first, so 4000 (0x0FA0) becomes A0 0F 00 00.
Bytes Word(uint32_t v) {
  return {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v >> 16),
          static_cast<uint8_t>(v >> 24)};
}

TEST(ComposeChunks, CutsIntoEntriesOfTheMaximum) {
  struct Case {
    size_t input;
    std::vector<uint32_t> entries;
  };
  // An empty message gives no entry at all, and an exact multiple leaves no empty entry behind:
  // 4000 stays one entry, while 4001 becomes 4000 and 1.
  const Case cases[] = {
      {0, {}}, {1, {1}}, {4000, {4000}}, {4001, {4000, 1}}, {8001, {4000, 4000, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.input);
    const Bytes message = Pattern(c.input);
    CKslBuffer input, chunks;
    Fill(input, message);
    EXPECT_EQ(KslComposeChunks(input, chunks, 4000), c.entries.size());
    EXPECT_EQ(input.GetSize(), 0u);  // consumed

    const Bytes list = Contents(chunks);
    size_t at = 0;
    Bytes joined;
    for (uint32_t n : c.entries) {
      // Stops the test before the reads below could run past a list that came out too short.
      ASSERT_LE(at + 4 + n, list.size());
      EXPECT_EQ(WordAt(list.data(), at), n);
      joined.insert(joined.end(), list.begin() + at + 4, list.begin() + at + 4 + n);
      at += 4 + n;
    }
    // Nothing may follow the last entry: for 4001 bytes the walk ends at 4 + 4000 + 4 + 1 = 4009.
    EXPECT_EQ(at, list.size());
    EXPECT_EQ(joined, message);

    CKslBuffer back;
    EXPECT_EQ(KslDecomposeChunks(chunks, back, 4000), c.entries.size());
    EXPECT_EQ(Contents(back), message);

    // Cut inside one buffer: the same list.
    CKslBuffer in_place;
    Fill(in_place, message);
    EXPECT_EQ(KslComposeChunksInPlace(in_place, 4000), c.entries.size());
    EXPECT_EQ(Contents(in_place), list);
  }
}

TEST(ComposeChunks, RefusesAnUnusableMaximum) {
  for (uint32_t maximum : {0u, 4001u}) {
    CKslBuffer input, chunks;
    Fill(input, Pattern(10));
    EXPECT_EQ(KslComposeChunks(input, chunks, maximum), 0u);
    // A refusal leaves the input whole, whereas a successful compose empties it, so a caller can
    // tell from the 0 that its message is still there.
    EXPECT_EQ(input.GetSize(), 10u);
    EXPECT_EQ(chunks.GetSize(), 0u);
    EXPECT_EQ(KslComposeChunksInPlace(input, maximum), 0u);
    EXPECT_EQ(Contents(input), Pattern(10));
  }
}

class DecomposeChunks : public testing::Test {
 protected:
  void SetUp() override {
    // The fixed local time must be set before logging starts, because the log file's name carries
    // the date and its lines carry the time, and the tests expect both literally.
    clock_.SetLocalTime({2014, 5, 9, 8, 7, 6, 0});
    KslLogInit("NetProto", KSL_LOG_DEFAULT_FLAGS);
  }
  void TearDown() override { KslLogShutdown(); }
  std::string Log() const { return dir_.Read("NetProto20140509.log"); }

  testsupport::TempProgramDir dir_;
  plat::FakeClock clock_;
};

TEST_F(DecomposeChunks, JoinsEntriesAndIgnoresStrayBytes) {
  const Bytes a = Pattern(3), b = Pattern(4000, 9);
  for (size_t stray = 0; stray <= 4; ++stray) {
    SCOPED_TRACE(stray);
    CKslBuffer in, out;
    // The empty entry in the middle counts, hence three entries. With four stray bytes the rest
    // has the size of a length word, yet with nothing behind it, it is ignored too and not logged
    // as a negative length.
    Bytes list = Cat({Word(3), a, Word(0), Word(4000), b, Bytes(stray, 0xEE)});
    Fill(in, list);
    EXPECT_EQ(KslDecomposeChunks(in, out, 4000), 3u);
    EXPECT_EQ(Contents(out), Cat({a, b}));
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(DecomposeChunks, RefusesBadEntriesWithALogLine) {
  struct Case {
    const char* name;
    Bytes list;
    const char* line;
  };
  const Case cases[] = {
      {"over the maximum", Cat({Word(4001), Pattern(4001)}), "packet length error! len = 4001"},
      {"negative", Cat({Word(2), Pattern(2), Word(0xFFFFFFFF), Pattern(8)}),
       "packet decompose error! len = -1"},
      {"claims more than follows", Cat({Word(10), Pattern(9)}), "packet decompose error! len = 10"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Removes the previous case's line, so that the comparison below sees this case's output
    // alone.
    std::filesystem::remove(dir_.Path("NetProto20140509.log"));
    CKslBuffer out;
    // Earlier content in the output shows that a refusal empties it. The negative case also has a
    // good entry in front, whose two bytes must not remain either.
    Fill(out, Pattern(5));
    // An empty list returns 0 as well; the log line is what sets a refusal apart from it.
    EXPECT_EQ(KslDecomposeChunks(c.list.data(), c.list.size(), out, 4000), 0u);
    EXPECT_EQ(out.GetSize(), 0u);
    EXPECT_EQ(Log(), std::string("2014/05/09  08:07:06  ") + c.line + "\r\n");
  }
}

// Every block's result lands where the block lies in the joined bytes, whether it lies inside
// one entry or across entries (more of those than one batch holds included), and each call
// gets whole blocks.
TEST(ChunkView, ForBlocksGivesEachBlockItsPlace) {
  struct Case {
    uint32_t maximum;
    size_t total, from, n;
  };
  // Each n is a multiple of 16, as the run is made of whole blocks. With entries of 20, the block
  // at bytes 16 to 31 takes 4 bytes from the first entry and 12 from the second.
  const Case cases[] = {
      {4000, 8000, 20, 7968},  // long entries, the run starting inside the first
      {20, 400, 0, 400},       // a block across every second entry
      {5, 2000, 3, 1984},      // every block across entries: several batches
      {16, 160, 16, 48},       // blocks exactly inside entries
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.maximum << " " << c.from);
    const Bytes message = Pattern(c.total, 3);
    CKslBuffer input, chunks;
    Fill(input, message);
    ASSERT_GT(KslComposeChunks(input, chunks, c.maximum), 0u);
    CChunkView view;
    ASSERT_TRUE(view.Parse(chunks.GetAt(0), chunks.GetSize(), c.maximum));
    Bytes out(c.n, 0);
    const bool ok =
        view.ForBlocks(c.from, c.n, out.data(), [](const uint8_t* in, size_t n, uint8_t* to) {
          EXPECT_EQ(n % 16, 0u);
          // The XOR makes a result differ from its input, so a block that was merely copied,
          // skipped or put in the wrong place fails the comparison below.
          for (size_t i = 0; i < n; ++i) to[i] = static_cast<uint8_t>(in[i] ^ 0x5A);
          return true;
        });
    ASSERT_TRUE(ok);
    for (size_t i = 0; i < c.n; ++i) {
      ASSERT_EQ(out[i], message[c.from + i] ^ 0x5A) << i;
    }
  }
}

TEST(ChunkView, ForBlocksStopsAtAFailedRun) {
  const Bytes message = Pattern(400);
  CKslBuffer input, chunks;
  Fill(input, message);
  ASSERT_GT(KslComposeChunks(input, chunks, 20), 0u);
  CChunkView view;
  ASSERT_TRUE(view.Parse(chunks.GetAt(0), chunks.GetSize(), 20));
  Bytes out(400);
  int all = 0;
  // A first pass that succeeds throughout counts the calls, which gives the number of the last one
  // for the loop below.
  ASSERT_TRUE(view.ForBlocks(0, 400, out.data(),
                             [&](const uint8_t*, size_t, uint8_t*) { return ++all > 0; }));
  // The first call, one in between, and the last: the gathered blocks across entries.
  for (int fail_at : {1, 2, all}) {
    int calls = 0;
    EXPECT_FALSE(view.ForBlocks(
        0, 400, out.data(), [&](const uint8_t*, size_t, uint8_t*) { return ++calls < fail_at; }));
    // The callback fails on call number fail_at, so an equal count proves that no further run was
    // started after the failure.
    EXPECT_EQ(calls, fail_at);
  }
}

}  // namespace

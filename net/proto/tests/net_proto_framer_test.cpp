/*
 * Tests that messages are cut into numbered wire fragments and put back together from a received
 * stream. Going out, KslComposeChunks makes a list of length-prefixed chunks, and CPeerFraming
 * gives them headers and passes them to a callback or a buffer. Coming in, KslCutFragments finds
 * fragments in the stream, and a handler built on a CPeerFraming leads complete messages to a
 * RecordingSink. The counters, the half-built message and the awaited response id live in the
 * peer, so order of calls matters. On the wire a fragment is a length word L, a header, a chunk
 * length word at byte 56 and the chunk from byte 60, so L is the chunk size plus 56.
 */
#include <gtest/gtest.h>

#include "net/proto/ksl_message.h"
#include "net/tests/support/net_proto_framer_fixture.h"

namespace {

// One fragment taken off the wire. The length is L, which does not count its own four bytes, so
// the fragment fills length + 4 bytes; the chunk is a copy without any prefix.
struct ParsedFragment {
  uint32_t length;
  FragmentHeader header;
  Bytes chunk;
};

// Splits wire bytes into fragments, checking each one's framing on the way.
std::vector<ParsedFragment> ParseWire(const Bytes& wire) {
  std::vector<ParsedFragment> out;
  size_t at = 0;
  while (at < wire.size()) {
    ParsedFragment f{};
    f.length = WordAt(wire.data(), at);
    EXPECT_LE(at + 4 + f.length, wire.size());
    // The EXPECT above records a failure but does not stop the loop, so this break is what keeps
    // the copies below inside the buffer. 57 is the smallest L that carries data (56 + 1 byte).
    // The callers compare the fragment count, so a list cut short here still shows.
    if (at + 4 + f.length > wire.size() || f.length < 57) break;
    // Copied out, since a fragment may start at any offset and the header may not be aligned for
    // direct access.
    std::memcpy(&f.header, wire.data() + at + 4, sizeof(f.header));
    // The two lengths must agree: for L = 4056 the word at byte 56 holds 4000.
    EXPECT_EQ(WordAt(wire.data(), at + 56), f.length - 56);
    EXPECT_TRUE(KslVerifyFragment(wire.data() + at, f.length, KSL_MAX_FRAGMENT));
    f.chunk.assign(wire.begin() + at + 60, wire.begin() + at + 4 + f.length);
    out.push_back(f);
    at += 4 + f.length;
  }
  return out;
}

// The raw form is a little-endian length word followed by the bytes. The word is 0x15 = 21, the 20
// characters and the closing zero, which is sent too.
TEST(Greeting, RawFormOfTheGreeting) {
  CKslBuffer out;
  ASSERT_TRUE(KslBuildRaw(KSL_GREETING_TEXT, KSL_GREETING_LENGTH, out));
  EXPECT_EQ(
      ToHex(Contents(out)),
      "15000000" + ToHex(reinterpret_cast<const uint8_t*>("Hello! Game Channel."), 20) + "00");
}

TEST(SendChunks, CutsMessagesIntoNumberedFragments) {
  struct Case {
    size_t message;
    std::vector<uint32_t> lengths;  // L of each fragment
  };
  // A chunk holds up to 4000 bytes and L adds 56. So 4000 bytes still fit one fragment (4056),
  // 4001 leave a second with one byte (57), and 8001 give 4000 + 4000 + 1.
  const Case cases[] = {
      {1, {57}},
      {4000, {4056}},
      {4001, {4056, 57}},
      {8001, {4056, 4056, 57}},
  };
  // One peer serves all the cases on purpose: message ids and sequence numbers must run on between
  // messages. The ids go 1 to 4, while the sequences are 1, then 2, then 3 and 4, then 5 to 7.
  CPeerFraming peer;
  uint32_t sequence = 0, id = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const Bytes message = Pattern(c.message, 3);
    CKslBuffer input, chunks, wire;
    Fill(input, message);
    KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
    uint32_t used = 0;
    ASSERT_TRUE(peer.EncodeChunks(chunks, true, true, wire, &used));
    EXPECT_EQ(used, ++id);  // message ids count per peer from 1

    const auto fragments = ParseWire(Contents(wire));
    ASSERT_EQ(fragments.size(), c.lengths.size());
    Bytes joined;
    for (size_t i = 0; i < fragments.size(); ++i) {
      const FragmentHeader& h = fragments[i].header;
      EXPECT_EQ(fragments[i].length, c.lengths[i]);
      EXPECT_EQ(h.type, KSL_FRAG_REQUEST);
      EXPECT_EQ(h.sequence, ++sequence);  // counts all fragments of the peer
      EXPECT_EQ(h.crc_flag, 1u);
      EXPECT_EQ(h.message_id, id);
      // The index starts again at 1 with each message, unlike the sequence.
      EXPECT_EQ(h.fragment_index, i + 1);
      EXPECT_EQ(h.last_fragment, i + 1 == fragments.size() ? 1u : 0u);
      EXPECT_EQ(h.response_expected, 1u);
      EXPECT_EQ(h.reserved1 | h.reserved2 | h.reserved3 | h.reserved4 | h.reserved5, 0u);
      joined.insert(joined.end(), fragments[i].chunk.begin(), fragments[i].chunk.end());
    }
    EXPECT_EQ(joined, message);
  }
}

// An encoded message whose chunks lie behind room for their prefixes, sealed in place, is
// the wire the chunk list gives.
TEST(SendChunks, ChunksSealedInPlaceAreTheBuiltFragments) {
  constexpr size_t kStride = KSL_MAX_FRAGMENT + KSL_FRAG_OVERHEAD;
  for (size_t size : {1, 4000, 4001, 8001, 12000}) {
    for (bool crc : {false, true}) {
      SCOPED_TRACE(testing::Message() << size << " " << crc);
      const Bytes message = Pattern(size, 7);
      CKslBuffer input, chunks, built;
      Fill(input, message);
      KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
      // Two fresh peers, so that both number the message alike; with one peer the second encoding
      // would get the next id and sequences, and the bytes would differ.
      CPeerFraming listed, sealed;
      ASSERT_TRUE(listed.EncodeChunks(chunks, true, crc, built));
      Bytes wire;
      // Lays out each chunk behind a gap of KSL_FRAG_OVERHEAD bytes, where its length word, header
      // and chunk length will go. For 8001 bytes the fragments start at 0, 4060 and 8120, and
      // their chunks at 60, 4120 and 8180.
      for (size_t at = 0; at < size; at += KSL_MAX_FRAGMENT) {
        wire.resize(wire.size() + KSL_FRAG_OVERHEAD);
        const size_t n = std::min<size_t>(size - at, KSL_MAX_FRAGMENT);
        wire.insert(wire.end(), message.begin() + at, message.begin() + at + n);
      }
      // The pointer is that of the first chunk, not of its gap, and the stride leads from one
      // chunk to the next over the gap between them. The size counts message bytes alone, without
      // the gaps.
      ASSERT_TRUE(sealed.SendEncoded(
          wire.data() + KSL_FRAG_OVERHEAD, size, KSL_MAX_FRAGMENT, kStride, true,
          [&](const uint8_t*, uint32_t n, const FragmentHeader& header) {
            // The index counts from 1, so index 2 seals the fragment at kStride. Sealing fills the
            // gap in front of the chunk, which itself stays where it is.
            return KslSealFragment(wire.data() + (header.fragment_index - 1) * kStride, n, header,
                                   crc);
          }));
      EXPECT_EQ(wire, Contents(built));
    }
  }
  CPeerFraming peer;
  // Accepts whatever it is given, so a false result below comes from the peer's own check of its
  // arguments and not from the send.
  auto any = [](const uint8_t*, uint32_t, const FragmentHeader&) { return true; };
  const Bytes one = Pattern(10, 1);
  EXPECT_FALSE(peer.SendEncoded(one.data(), 0, KSL_MAX_FRAGMENT, kStride, false, any))
      << "nothing to send";
  // The id passed here is 0, which no request carries: ids count from 1, and 0 stands for no
  // awaited response.
  EXPECT_FALSE(
      peer.SendEncodedResponse(one.data(), one.size(), KSL_MAX_FRAGMENT, KSL_MAX_FRAGMENT, 0, any))
      << "a response answers a request";
}

TEST(SendChunks, WithoutCrcTheFieldsStayZero) {
  CPeerFraming peer;
  CKslBuffer input, chunks, wire;
  Fill(input, Pattern(10));
  KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
  ASSERT_TRUE(peer.EncodeChunks(chunks, false, false, wire));
  const auto fragments = ParseWire(Contents(wire));
  ASSERT_EQ(fragments.size(), 1u);
  EXPECT_EQ(fragments[0].header.crc_flag, 0u);
  EXPECT_EQ(fragments[0].header.crc, 0u);
  EXPECT_EQ(fragments[0].header.response_expected, 0u);
}

// An answer could arrive while later fragments are still going out, so the expectation has to be
// in place by the first call of the callback. The callback asks the peer for it at each of the two
// fragments (4000 + 500 bytes).
TEST(SendChunks, ExpectsTheResponseBeforeTheFirstFragmentLeaves) {
  CPeerFraming peer;
  CKslBuffer input, chunks;
  Fill(input, Pattern(4500));
  KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
  std::vector<uint32_t> seen;
  auto send = [&](const uint8_t*, uint32_t, const FragmentHeader& h) {
    // Starting values that differ from the expected ones, so outputs left unwritten would fail the
    // checks.
    uint32_t expected = 0, last = 9;
    peer.GetExpectedResponse(&expected, &last);
    EXPECT_EQ(expected, h.message_id);
    EXPECT_EQ(last, 0u);
    seen.push_back(h.fragment_index);
    return true;
  };
  ASSERT_TRUE(peer.SendChunks(chunks, true, send));
  EXPECT_EQ(seen, (std::vector<uint32_t>{1, 2}));
}

TEST(SendChunks, FailsOnEmptyOrBrokenListsAndFailedSends) {
  CPeerFraming peer;
  int calls = 0;
  // Succeeds on the first call and fails on the second. The counter is shared by the three parts
  // of the test, so the zero checks also show that an empty or a broken list is refused before
  // anything is sent.
  auto count = [&](const uint8_t*, uint32_t, const FragmentHeader&) { return ++calls < 2; };
  CKslBuffer empty;
  EXPECT_FALSE(peer.SendChunks(empty, false, count));
  EXPECT_EQ(calls, 0);

  CKslBuffer broken;  // an entry claiming 9 bytes, 8 present
  Fill(broken, Bytes{9, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_FALSE(peer.SendChunks(broken, false, count));
  EXPECT_EQ(calls, 0);

  CKslBuffer input, chunks;
  // 12000 bytes make three fragments; the third must not be tried after the second fails.
  Fill(input, Pattern(12000));
  KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
  EXPECT_FALSE(peer.SendChunks(chunks, false, count));
  EXPECT_EQ(calls, 2);  // stopped at the fragment that failed
}

// ---- Verification ------------------------------------------------------------------------

// A fragment of length L as raw bytes (at least its first 20, which hold the CRC fields; the
// chunk length word only where it fits).
Bytes RawOfLength(uint32_t length, bool crc) {
  // Twenty bytes at least, because the five words written next need them even when the length is
  // 0.
  Bytes out = Pattern(std::max<size_t>(length + 4, 20), 1);
  // In wire order: L, type 1 (a request), sequence 1, CRC flag 0 and CRC 0.
  const uint32_t words[] = {length, 1, 1, 0, 0};
  std::memcpy(out.data(), words, sizeof(words));
  if (length >= 56) {
    const uint32_t n = length - 56;
    std::memcpy(out.data() + 56, &n, 4);
  }
  if (crc) {
    // The CRC is taken over the length word and everything after it while the flag and the CRC
    // field are still zero; both are filled in afterwards. Setting them first would give a value
    // the check does not accept.
    const uint32_t value = CCrc32::Compute(out.data(), length + 4);
    out[12] = 1;
    std::memcpy(out.data() + 16, &value, 4);
  }
  return out;
}

TEST(VerifyFragment, LengthBoundsWithAndWithoutCrc) {
  struct Case {
    uint32_t length;
    bool accepted;
  };
  // Two ranges pass: 24 alone, and 57 to 4056. A length of 24 is accepted here although it holds
  // no whole header; cutting the stream refuses it later with kLengthWord.
  const Case cases[] = {{0, false},   {23, false},  {24, true},    {25, false},
                        {55, false},  {56, false},  {57, true},    {58, true},
                        {4055, true}, {4056, true}, {4057, false}, {5000, false}};
  for (const Case& c : cases) {
    for (bool crc : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.length << (crc ? " crc" : " plain"));
      Bytes f = RawOfLength(c.length, crc);
      EXPECT_EQ(KslVerifyFragment(f.data(), c.length, KSL_MAX_FRAGMENT), c.accepted);
      // One flipped byte (past the CRC field, or in the last byte) fails only a CRC check.
      f[f.size() > 20 ? f.size() - 1 : 2] ^= 0x40;
      EXPECT_EQ(KslVerifyFragment(f.data(), c.length, KSL_MAX_FRAGMENT), c.accepted && !crc);
    }
  }
}

TEST(VerifyFragment, CrcCoversTheHeaderAndTheStoredValue) {
  // Offsets in the length word, type, sequence, CRC field, later header, chunk length word and
  // chunk. The CRC flag at 12 is not among them: flipping its low bit would make it 0, as in a
  // fragment that carries no CRC.
  for (size_t at : {0u, 4u, 8u, 16u, 19u, 20u, 40u, 56u, 60u}) {
    Bytes f = RawOfLength(100, true);
    f[at] ^= 0x01;
    const uint32_t length = WordAt(f.data(), 0);
    EXPECT_FALSE(KslVerifyFragment(f.data(), length, KSL_MAX_FRAGMENT)) << at;
  }
  // The receiver does not change the bytes it checks.
  const Bytes f = RawOfLength(100, true);
  Bytes copy = f;
  EXPECT_TRUE(KslVerifyFragment(copy.data(), 100, KSL_MAX_FRAGMENT));
  EXPECT_EQ(copy, f);
}

TEST(VerifyFragment, LengthTestFollowsTheMaximum) {
  struct Case {
    uint32_t length, maximum;
    bool accepted;
  };
  // The limit is the maximum plus 56, so 156 passes for 100 and 157 does not. In the last case
  // that sum would wrap to 55 in 32 bits and wrongly refuse the length. 0x80000000 would be
  // negative in a signed comparison and slip under the limit.
  for (Case c : {Case{156, 100, true}, Case{157, 100, false}, Case{0xFFFFFFFF, 4000, false},
                 Case{0x80000000, 4000, false}, Case{0xFFFFFFFF, 0xFFFFFFFF, true}}) {
    EXPECT_EQ(KslIsFragmentLength(c.length, c.maximum), c.accepted) << c.length;
  }
}

// ---- Cutting the stream ------------------------------------------------------------------

TEST(CutFragments, SameMessagesWhateverTheReadSizes) {
  const Bytes wire = Cat({WireFragment(1, {3, 1, 0}), WireFragment(1, {3, 2, 1}),
                          WireFragment(1, {4, 1, 1}, Pattern(4000), false)});
  // The reads go from single bytes, which split every word, up to the whole stream at once, where
  // one pass has to cut all three fragments.
  for (size_t step : {size_t{1}, size_t{5}, size_t{61}, size_t{4096}, wire.size()}) {
    SCOPED_TRACE(step);
    CPeerFraming peer;
    RecordingSink sink(peer);
    PeerHandler handler(peer, sink);
    CKslBuffer received;
    for (size_t at = 0; at < wire.size(); at += step) {
      received.Append(wire.data() + at, std::min(step, wire.size() - at));
      ASSERT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
      // The largest fragment takes 4 + 4056 = 4060 bytes.
      ASSERT_LT(received.GetSize(), 4064u);  // never more than one fragment waits
    }
    EXPECT_EQ(received.GetSize(), 0u);
    ASSERT_EQ(sink.requests.size(), 2u);
    EXPECT_EQ(sink.requests[0].chunks, EntriesOf(3, {1, 2}));
    EXPECT_EQ(sink.requests[1].envelope.message_id, 4u);
    // One chunk entry: its 4-byte length and 4000 bytes.
    EXPECT_EQ(sink.requests[1].chunks.size(), 4004u);
  }
}

// Cutting bytes the caller keeps: the same messages, the bytes untouched, and `used` ends
// before the fragment that is not whole yet (the CRC is checked without writing to them).
TEST(CutFragments, KeptBytesAreCutWhereTheyLie) {
  const Bytes whole = Cat({WireFragment(1, {3, 1, 0}), WireFragment(1, {3, 2, 1})});
  const Bytes partial = WireFragment(1, {4, 1, 1});
  // Thirty bytes end inside the header of the third fragment, so it has to wait.
  const Bytes wire = Cat({whole, Bytes(partial.begin(), partial.begin() + 30)});
  CPeerFraming peer;
  RecordingSink sink(peer);
  PeerHandler handler(peer, sink);
  // The second pass reads the same bytes again and must deliver the message again. That works only
  // if the first pass left them unchanged and the peer ready for a new message, even one with the
  // same id.
  for (int pass = 0; pass < 2; ++pass) {
    size_t used = 0;
    EXPECT_EQ(KslCutFragments(std::span<const uint8_t>(wire), KSL_MAX_FRAGMENT, handler, &used),
              KslRefusal::kNone);
    EXPECT_EQ(used, whole.size());
  }
  ASSERT_EQ(sink.requests.size(), 2u);
  EXPECT_EQ(sink.requests[0].chunks, EntriesOf(3, {1, 2}));
  EXPECT_EQ(sink.requests[1].chunks, sink.requests[0].chunks);
}

// Each refusal drops the one fragment and names its reason; the fragment after it is served
// at the next pass. A wrong length word that can still be framed is dropped once its bytes are
// there.
TEST(CutFragments, RefusalsDropOneFragmentWithTheirReason) {
  const Bytes good = WireFragment(1, {7, 1, 1});
  Bytes bad_crc = WireFragment(1, {6, 1, 1});
  // Byte 62 lies in the chunk, which starts at 60, so the lengths and the header stay valid and
  // the CRC is the one thing wrong.
  bad_crc[70 - 8] ^= 1;
  auto of_length = [](uint32_t length) {
    Bytes bytes = RawOfLength(length, false);
    // For length 1 this cuts the 20 bytes of RawOfLength down to 5. The other 15 would stay in the
    // stream and be read as the start of the next fragment.
    bytes.resize(length + 4);  // exactly the bytes the length word claims
    return bytes;
  };
  struct Case {
    const char* name;
    Bytes first;
    KslRefusal reason;
  };
  const Case cases[] = {
      {"crc mismatch", bad_crc, KslRefusal::kCrc},
      {"no whole header", RawOfLength(24, false), KslRefusal::kLengthWord},
      {"length 1", of_length(1), KslRefusal::kLengthWord},
      {"length 25", of_length(25), KslRefusal::kLengthWord},
      {"length 56", of_length(56), KslRefusal::kLengthWord},
      {"bad type", WireFragment(3, {6, 1, 1}), KslRefusal::kType},
      {"id 0", WireFragment(1, {0, 1, 1}), KslRefusal::kIdOrIndex},
      {"response nobody awaits", WireFragment(2, {6, 1, 1}), KslRefusal::kUnexpectedResponse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPeerFraming peer;
    RecordingSink sink(peer);
    PeerHandler handler(peer, sink);
    CKslBuffer received;
    Fill(received, Cat({c.first, good}));
    // A refusal ends the pass, even though a whole good fragment follows; the caller has to cut
    // again to get it.
    EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), c.reason);
    EXPECT_EQ(Contents(received), good);  // the rest waits for the next pass
    EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
    ASSERT_EQ(sink.requests.size(), 1u);
    EXPECT_EQ(sink.requests[0].envelope.message_id, 7u);
  }
}

// A length of 40 can never be a valid fragment, but it says where the next one starts. The refusal
// therefore comes when all 44 bytes are there, and the good fragment behind them survives.
TEST(CutFragments, FramableWrongLengthWaitsForItsBytes) {
  const Bytes good = WireFragment(1, {7, 1, 1});
  const Bytes wrong = RawOfLength(40, false);
  CPeerFraming peer;
  RecordingSink sink(peer);
  PeerHandler handler(peer, sink);
  CKslBuffer received;
  Fill(received, Bytes(wrong.begin(), wrong.begin() + 20));
  EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
  EXPECT_EQ(received.GetSize(), 20u);
  received.Append(wrong.data() + 20, wrong.size() - 20);
  received.Append(good.data(), good.size());
  EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kLengthWord);
  EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
  EXPECT_EQ(sink.requests.size(), 1u);
}

// Lengths from 1 to 4056 can be stepped over; 0 and 4057 are the first values outside. With such a
// word there is no telling where the next fragment starts, so the whole buffer goes, the good
// fragment included.
TEST(CutFragments, UnframableLengthDropsTheStream) {
  const Bytes good = WireFragment(1, {7, 1, 1});
  for (uint32_t length : {0u, 4057u, 0x7FFFFFFFu, 0x80000000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(length);
    CPeerFraming peer;
    RecordingSink sink(peer);
    PeerHandler handler(peer, sink);
    CKslBuffer received;
    // Lowest byte first, as on the wire: 4057 becomes D9 0F 00 00.
    const Bytes word{static_cast<uint8_t>(length), static_cast<uint8_t>(length >> 8),
                     static_cast<uint8_t>(length >> 16), static_cast<uint8_t>(length >> 24)};
    Fill(received, Cat({word, Bytes{0}, good}));
    EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kUnframeable);
    EXPECT_EQ(received.GetSize(), 0u);
    EXPECT_TRUE(sink.requests.empty());
  }

  // Only a length word so far: wait.
  CPeerFraming peer;
  RecordingSink sink(peer);
  PeerHandler handler(peer, sink);
  CKslBuffer received;
  // With nothing behind it, even a word that is refused above stays in the buffer and gives kNone.
  Fill(received, Bytes{0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(KslCutFragments(received, KSL_MAX_FRAGMENT, handler), KslRefusal::kNone);
  EXPECT_EQ(received.GetSize(), 4u);
}

// Calls the peer directly, without the cutter, so the peer's own checks have to catch these.
TEST(ProcessFragment, RefusesMalformedFragments) {
  Bytes mismatch = WireFragment(1, {1, 1, 1}, Pattern(10), false);
  mismatch[56] = 9;  // chunk length 9 in a fragment that carries 10
  const Bytes short_one = RawOfLength(24, false);
  struct Case {
    const char* name;
    Bytes fragment;
  };
  const Case cases[] = {
      {"chunk length differs from L", mismatch},
      {"no whole header", short_one},
      {"type 0", WireFragment(0, {1, 1, 1})},
      {"type 3", WireFragment(3, {1, 1, 1})},
      {"message id 0", WireFragment(1, {0, 1, 1})},
      {"fragment index 0", WireFragment(1, {1, 0, 1})},
      {"response id 0", WireFragment(2, {0, 1, 1})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CPeerFraming peer;
    // With a response awaited, the response with id 0 cannot be refused merely because nobody
    // waits. An older id is otherwise passed over with success, so id 0 needs a refusal of its
    // own.
    peer.ExpectResponse(1);
    RecordingSink sink(peer);
    EXPECT_FALSE(
        peer.ProcessFragment(c.fragment.data(), WordAt(c.fragment.data(), 0), {1, 1}, sink));
    EXPECT_TRUE(sink.requests.empty());
    EXPECT_TRUE(sink.responses.empty());
  }
}

// ---- Reassembly --------------------------------------------------------------------------

struct Step {
  char kind;  // 'f' a fragment, 'e' a new expectation (a request went out)
  uint32_t type, id, index, last;
  bool accepted = true;
};
// Has no accepted argument: a request fragment out of order is dropped quietly, and the call still
// succeeds.
Step Req(uint32_t id, uint32_t index, uint32_t last) { return {'f', 1, id, index, last}; }
Step Resp(uint32_t id, uint32_t index, uint32_t last, bool accepted = true) {
  return {'f', 2, id, index, last, accepted};
}
Step Expect(uint32_t id) { return {'e', 0, id, 0, 0}; }

struct Delivered {
  uint32_t id;
  std::vector<uint32_t> indexes;
};

struct ReassemblyCase {
  const char* name;
  std::vector<Step> steps;
  std::vector<Delivered> delivered;
  uint32_t expected_after = 0;  // the response expectation at the end
};

// Plays the steps on a fresh peer, then compares the delivered messages and the remaining
// expectation. A case must keep to one kind of fragment, since the type of its last fragment picks
// the list to compare and the other list must be empty.
void RunReassembly(const ReassemblyCase& c) {
  SCOPED_TRACE(c.name);
  CPeerFraming peer;
  RecordingSink sink(peer);
  bool responses = false;
  for (const Step& s : c.steps) {
    if (s.kind == 'e') {
      peer.ExpectResponse(s.id);
      continue;
    }
    responses = s.type == 2;
    const Bytes f = WireFragment(s.type, {s.id, s.index, s.last});
    EXPECT_EQ(peer.ProcessFragment(f.data(), WordAt(f.data(), 0), {11, 6}, sink), s.accepted)
        << s.id << "/" << s.index;
  }
  const auto& got = responses ? sink.responses : sink.requests;
  EXPECT_TRUE((responses ? sink.requests : sink.responses).empty());
  ASSERT_EQ(got.size(), c.delivered.size());
  for (size_t i = 0; i < got.size(); ++i) {
    // The socket and token are the pair {11, 6} handed in with each fragment.
    EXPECT_EQ(got[i].envelope.socket, 11);
    EXPECT_EQ(got[i].envelope.token, 6u);
    EXPECT_EQ(got[i].envelope.message_id, c.delivered[i].id);
    EXPECT_EQ(got[i].chunks, EntriesOf(c.delivered[i].id, c.delivered[i].indexes));
  }
  uint32_t expected = 99, last = 99;
  peer.GetExpectedResponse(&expected, &last);
  EXPECT_EQ(expected, c.expected_after);
}

TEST(Reassembly, RequestOrders) {
  // A fragment that does not continue the message drops the message and is lost with it. So in
  // "repeated fragment" the second 5/1 does not start anew and 5/2 finds nothing to continue, and
  // in "new id in the middle" the first 6/1 falls with message 5 and the second one is delivered.
  const ReassemblyCase cases[] = {
      {"in order", {Req(5, 1, 0), Req(5, 2, 0), Req(5, 3, 1)}, {{5, {1, 2, 3}}}},
      {"back to back", {Req(5, 1, 1), Req(6, 1, 0), Req(6, 2, 1)}, {{5, {1}}, {6, {1, 2}}}},
      {"first fragment missing", {Req(5, 2, 1), Req(6, 1, 1)}, {{6, {1}}}},
      {"middle fragment missing",
       {Req(5, 1, 0), Req(5, 3, 1), Req(5, 2, 1), Req(7, 1, 1)},
       {{7, {1}}}},
      {"repeated fragment", {Req(5, 1, 0), Req(5, 1, 0), Req(5, 2, 1)}, {}},
      {"new id in the middle", {Req(5, 1, 0), Req(6, 1, 1), Req(6, 1, 1)}, {{6, {1}}}},
      {"older id in the middle", {Req(5, 1, 0), Req(4, 2, 1), Req(5, 2, 1)}, {}},
  };
  for (const auto& c : cases) RunReassembly(c);
}

TEST(Reassembly, ResponseOrders) {
  // Responses are judged against the awaited id. Older ids and repeated fragments are passed over,
  // so resent data does no harm. A newer id or a gap is refused and ends the wait, which is why
  // 5/2 fails too after 5/3 came early. A new expectation discards the half-built answer to the
  // old one.
  const ReassemblyCase cases[] = {
      {"in order", {Expect(5), Resp(5, 1, 0), Resp(5, 2, 1)}, {{5, {1, 2}}}},
      {"none waiting", {Resp(5, 1, 1, false)}, {}},
      {"older id", {Expect(5), Resp(4, 1, 1)}, {}, 5},
      {"newer id", {Expect(5), Resp(6, 1, 1, false)}, {}},
      {"repeated fragments",
       {Expect(5), Resp(5, 1, 0), Resp(5, 2, 0), Resp(5, 2, 0), Resp(5, 1, 0), Resp(5, 3, 1)},
       {{5, {1, 2, 3}}}},
      {"skipped fragment",
       {Expect(5), Resp(5, 1, 0), Resp(5, 3, 1, false), Resp(5, 2, 1, false)},
       {}},
      {"starts past the first", {Expect(5), Resp(5, 2, 1, false)}, {}},
      {"late answer after the next request",
       {Expect(5), Resp(5, 1, 0), Expect(6), Resp(5, 2, 1), Resp(6, 1, 1)},
       {{6, {1}}}},
      {"repeat after completion", {Expect(5), Resp(5, 1, 1), Resp(5, 1, 1, false)}, {{5, {1}}}},
  };
  for (const auto& c : cases) RunReassembly(c);
}

TEST(Reassembly, EnvelopeTakesTheFirstFragmentsFlag) {
  CPeerFraming peer;
  RecordingSink sink(peer);
  // The fourth number is the response flag: 1 on the first fragment and 0 on the second. The
  // envelope must show 1.
  const Bytes a = WireFragment(1, {8, 1, 0, 1}), b = WireFragment(1, {8, 2, 1, 0});
  ASSERT_TRUE(peer.ProcessFragment(a.data(), WordAt(a.data(), 0), {3, 2}, sink));
  ASSERT_TRUE(peer.ProcessFragment(b.data(), WordAt(b.data(), 0), {3, 2}, sink));
  ASSERT_EQ(sink.requests.size(), 1u);
  EXPECT_EQ(sink.requests[0].envelope.response_expected, 1u);
  EXPECT_EQ(sink.requests[0].envelope.reserved[0] | sink.requests[0].envelope.reserved[1], 0u);
}

TEST(Reassembly, MessagesAreCappedAtOneMebibyte) {
  const Bytes chunk = Pattern(4000);
  // 24 + 261 * 4004 bytes fit; the 262nd fragment would pass the cap.
  for (uint32_t type : {1u, 2u}) {
    SCOPED_TRACE(type);
    CPeerFraming peer;
    RecordingSink sink(peer);
    if (type == 2) peer.ExpectResponse(9);
    // None of these is marked last, so the message keeps growing, to 24 + 261 * 4004 = 1045068
    // bytes.
    for (uint32_t index = 1; index <= 261; ++index) {
      const Bytes f = WireFragment(type, {9, index, 0}, chunk, false);
      ASSERT_TRUE(peer.ProcessFragment(f.data(), 4056, {1, 1}, sink)) << index;
    }
    // One more entry would make 1049072 bytes, past 1048576. It is refused although it is the last
    // fragment and would complete the message.
    const Bytes over = WireFragment(type, {9, 262, 1}, chunk, false);
    EXPECT_FALSE(peer.ProcessFragment(over.data(), 4056, {1, 1}, sink));
    uint32_t expected = 1, last = 1;
    peer.GetExpectedResponse(&expected, &last);
    EXPECT_EQ(expected, 0u);
    // Reassembly starts afresh.
    if (type == 2) peer.ExpectResponse(10);
    const Bytes next = WireFragment(type, {10, 1, 1});
    EXPECT_TRUE(peer.ProcessFragment(next.data(), WordAt(next.data(), 0), {1, 1}, sink));
    EXPECT_EQ(sink.requests.size() + sink.responses.size(), 1u);
  }
}

TEST(Reassembly, LongMessagesKeepTheirStorageOnlyWhereAsked) {
  const Bytes chunk = Pattern(4000);
  struct Case {
    size_t idle;  // 0: the default
    bool kept;
  };
  for (const Case c : {Case{0, false}, Case{KSL_MAX_MESSAGE_SIZE, true}}) {
    SCOPED_TRACE(c.idle);
    CPeerFraming peer;
    if (c.idle != 0) peer.SetIdleStorage(c.idle);
    RecordingSink sink(peer);
    for (uint32_t index = 1; index <= 6; ++index) {
      const Bytes f = WireFragment(1, {4, index, index == 6 ? 1u : 0u}, chunk, false);
      ASSERT_TRUE(peer.ProcessFragment(f.data(), 4056, {1, 1}, sink));
    }
    ASSERT_EQ(sink.requests.size(), 1u);
    // Six chunks hold 24000 bytes. After delivery the default gives such storage back, while an
    // idle limit of the full message size keeps it for the next message.
    EXPECT_EQ(peer.BufferedBytes() >= 6 * 4000, c.kept) << peer.BufferedBytes();
  }
}

TEST(Reassembly, ARequestAndItsResponseBetweenTwoPeers) {
  CPeerFraming client, server;
  RecordingSink client_sink(client), server_sink(server);
  PeerHandler at_server(server, server_sink), at_client(client, client_sink);

  CKslBuffer input, chunks, wire;
  Fill(input, Pattern(9000, 4));
  KslComposeChunks(input, chunks, KSL_MAX_FRAGMENT);
  const Bytes request_chunks = Contents(chunks);
  uint32_t id = 0;
  // The first flag asks for a response, which makes the client await this id; without it the reply
  // below would be refused as unexpected.
  ASSERT_TRUE(client.EncodeChunks(chunks, true, true, wire, &id));
  ASSERT_EQ(KslCutFragments(wire, KSL_MAX_FRAGMENT, at_server), KslRefusal::kNone);
  ASSERT_EQ(server_sink.requests.size(), 1u);
  EXPECT_EQ(server_sink.requests[0].chunks, request_chunks);
  EXPECT_EQ(server_sink.requests[0].envelope.response_expected, 1u);

  CKslBuffer reply;
  // The chunk list is sent a second time as the answer, so encoding must have left it intact. The
  // answer carries the id of the request, and the client matches it by that.
  ASSERT_TRUE(server.SendResponseChunks(chunks, id,
                                        [&](const uint8_t* c, uint32_t n, const FragmentHeader& h) {
                                          EXPECT_EQ(h.type, KSL_FRAG_RESPONSE);
                                          EXPECT_EQ(h.message_id, id);
                                          return KslBuildFragment(c, n, h, true, reply);
                                        }));
  ASSERT_EQ(KslCutFragments(reply, KSL_MAX_FRAGMENT, at_client), KslRefusal::kNone);
  ASSERT_EQ(client_sink.responses.size(), 1u);
  EXPECT_EQ(client_sink.responses[0].envelope.message_id, id);
  EXPECT_EQ(client_sink.responses[0].chunks, request_chunks);
}

}  // namespace

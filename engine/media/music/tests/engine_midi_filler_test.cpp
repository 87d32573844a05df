// The MIDI file reader and the stream-buffer filler: which files load, how tracks merge, what
// becomes a stream event and where a buffer ends.
#include "engine/media/music/midi_filler.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/tests/support/midi_builder.h"

namespace {

using midi::StreamEvent;
using midi::Word;
using Result = MidiStreamFiller::FillResult;

constexpr uint32_t kTempoFlag = MidiStreamFiller::kTempoEvent;
constexpr uint32_t kCallback = MidiStreamFiller::kCallbackFlag;

// errors_ records what the parse-error hook reports, as track index and text. The hook writes
// through this, so errors_ is declared ahead of filler_ and outlives it.
class FillerTest : public ::testing::Test {
 protected:
  FillerTest()
      : filler_([this](int track, const char* text) { errors_.emplace_back(track, text); }) {}

  bool Load(std::string file) {
    // file_ keeps the bytes for as long as the fixture lives, since a MidiTrack points into its
    // file; the parameter itself ends with this call.
    file_ = std::move(file);
    return filler_.Load(reinterpret_cast<const uint8_t*>(file_.data()),
                        static_cast<uint32_t>(file_.size()));
  }
  // One fill of the first buffer: its events.
  std::vector<StreamEvent> Fill(bool first = false, Result expected = Result::kFilled) {
    EXPECT_EQ(filler_.Fill(buffer_, first), expected);
    return midi::EventsOf(buffer_.header);
  }
  // Every event up to the end of the music, filling two buffers in turn.
  std::vector<StreamEvent> FillAll() {
    std::vector<StreamEvent> all;
    MidiStreamBuffer* buffers[] = {&buffer_, &other_};
    // The cap keeps a filler that does not end from hanging the test. An error ends the loop just
    // as the end of the music does, so callers see a failure only as missing events.
    for (int i = 0; i < 1000; ++i) {
      const Result result = filler_.Fill(*buffers[i % 2], i == 0);
      if (result != Result::kFilled) break;
      for (const StreamEvent& e : midi::EventsOf(buffers[i % 2]->header)) all.push_back(e);
    }
    return all;
  }

  std::string file_;
  std::vector<std::pair<int, std::string>> errors_;
  MidiStreamFiller filler_;
  MidiStreamBuffer buffer_;
  MidiStreamBuffer other_;
};

TEST_F(FillerTest, OnlyStandardMidiFilesLoad) {
  const std::string track = midi::Track({midi::NoteOn(0, 0, 60), midi::EndOfTrack()});
  const std::string header_only = midi::File(0, 96, {});
  // Several bad files are a good one with one change. Byte 11 is the low byte of the track count,
  // so \x02 announces a second track that is not there. The extra "x" supplies a seventh header
  // byte, leaving only the length of 7 to object to. 0x81 has its top bit set and so asks for a
  // second delta byte, which the one-byte track lacks.
  struct Case {
    const char* what;
    std::string file;
    bool loads;
  } cases[] = {
      {"format 0", midi::File(0, 96, {track}), true},
      {"format 1, an empty track", midi::File(1, 96, {track, "MTrk" + midi::Be32(0)}), true},
      {"no tracks", header_only, true},
      {"not MThd", "MThx" + header_only.substr(4), false},
      {"header length 7", "MThd" + midi::Be32(7) + header_only.substr(8) + "x", false},
      {"header cut short", header_only.substr(0, 13), false},
      {"a chunk other than MTrk", midi::File(0, 96, {"MTrx" + track.substr(4)}), false},
      {"more tracks counted than present", midi::File(0, 96, {track}).replace(11, 1, "\x02"),
       false},
      {"a track whose first delta runs off its end",
       midi::File(0, 96, {"MTrk" + midi::Be32(1) + "\x81"}), false},
      // Bounded by the file: the track ends with the file's last byte.
      {"a track longer than the file",
       midi::File(0, 96, {"MTrk" + midi::Be32(5000) + midi::NoteOn(0, 0, 60)}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MidiStreamFiller filler;
    EXPECT_EQ(filler.Load(reinterpret_cast<const uint8_t*>(c.file.data()),
                          static_cast<uint32_t>(c.file.size())),
              c.loads);
  }
}

TEST_F(FillerTest, TracksMergeByTickAndTheLowerTrackWinsATie) {
  // Track 0 plays at ticks 0 and 10, track 1 at 0, 5 and 10, and the third track is empty. Both
  // ties, at 0 and at 10, must put track 0 first.
  ASSERT_TRUE(Load(midi::File(
      1, 96,
      {midi::Track({midi::NoteOn(0, 0, 60), midi::NoteOn(10, 0, 61), midi::EndOfTrack()}),
       midi::Track({midi::NoteOn(0, 1, 70), midi::NoteOn(5, 1, 71), midi::NoteOn(5, 1, 72),
                    midi::EndOfTrack()}),
       "MTrk" + midi::Be32(0)})));
  // Times are deltas from the event before, across all tracks: ticks 0, 0, 5, 10, 10 become 0, 0,
  // 5, 5, 0.
  EXPECT_EQ(FillAll(), (std::vector<StreamEvent>{{0, Word(0x90, 60, 100)},
                                                 {0, Word(0x91, 70, 100)},
                                                 {5, Word(0x91, 71, 100)},
                                                 {5, Word(0x90, 61, 100)},
                                                 {0, Word(0x91, 72, 100)}}));
  EXPECT_EQ(filler_.GetHeader().format, 1);
  EXPECT_EQ(filler_.GetHeader().division, 96);
}

TEST_F(FillerTest, RunningStatusCarriesTheLastStatusWithItsDataCount) {
  // The events made with midi::Event carry data bytes and no status. {62, 90} takes over 0x92 with
  // two data bytes, while {6} follows 0xC3, which has one; reading a second there would swallow
  // the next delta.
  ASSERT_TRUE(Load(midi::File(
      0, 96,
      {midi::Track({midi::NoteOn(0, 2, 60), midi::Event(1, {62, 90}), midi::Program(1, 3, 5),
                    midi::Event(1, {6}), midi::EndOfTrack()})})));
  EXPECT_EQ(FillAll(), (std::vector<StreamEvent>{{0, Word(0x92, 60, 100)},
                                                 {1, Word(0x92, 62, 90)},
                                                 {1, Word(0xC3, 5)},
                                                 {1, Word(0xC3, 6)}}));
}

TEST_F(FillerTest, MalformedEventsFailTheFillWithTheirReason) {
  struct Case {
    const char* what;
    std::string track_data;
    const char* reason;  // null: a failure without one
  } cases[] = {
      {"data before any status", midi::Event(0, {60, 100}), "Reference to missing running status."},
      {"system exclusive without its length", midi::Event(0, {0xF0}),
       "SysEx event truncated (length)"},
      {"system exclusive cut short", midi::Event(0, {0xF0, 5, 1, 2}), "SysEx event truncated"},
      {"meta event without its length", midi::Event(0, {0xFF, 0x01}),
       "Meta event truncated (length)"},
      {"meta event cut short", midi::Event(0, {0xFF, 0x01, 4, 'a'}), "Meta event truncated"},
      {"tempo 0", midi::Meta(0, 0x51, midi::Bytes({0, 0, 0})), "Invalid tempo event"},
      {"tempo of two bytes", midi::Meta(0, 0x51, midi::Bytes({7, 0xA1})), "Invalid tempo event"},
      {"a status byte no file holds", midi::Event(0, {0xF4}), nullptr},
      {"a note cut short", midi::Event(0, {0x90, 60}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    errors_.clear();
    // The bad data sits in track 1, behind a valid track 0 with no notes, so the index handed to
    // the hook is tested too. The chunk length is exact, which makes each truncation happen at the
    // end of the track.
    ASSERT_TRUE(Load(midi::File(
        1, 96,
        {midi::Track({midi::EndOfTrack()}),
         "MTrk" + midi::Be32(static_cast<uint32_t>(c.track_data.size())) + c.track_data})));
    // A first fill, as the error of the case before would otherwise still stand.
    Fill(true, Result::kError);
    if (c.reason != nullptr) {
      EXPECT_EQ(errors_, (std::vector<std::pair<int, std::string>>{{1, c.reason}}));
    } else {
      // A failure without a reason still fails the fill but must not reach the hook.
      EXPECT_TRUE(errors_.empty());
    }
    // The error stays until a first fill.
    Fill(false, Result::kError);
    EXPECT_NE(filler_.GetFillFlags() & MidiStreamFiller::kFillError, 0u);
  }
}

TEST_F(FillerTest, SkippedEventsDoNotShiftTheTimingOfWhatFollows) {
  ASSERT_TRUE(Load(midi::File(
      0, 96,
      {midi::Track({midi::NoteOn(0, 0, 60), midi::SysEx(10, midi::Bytes({0x7E, 0x7F, 0xF7})),
                    midi::Meta(10, 0x01, "text"), midi::NoteOff(10, 0, 60),
                    midi::EndOfTrack()})})));
  // The system-exclusive event at tick 10 and the text at 20 are not written, so the note-off at
  // 30 follows the note-on directly and its delta is the sum, 10 + 10 + 10.
  EXPECT_EQ(FillAll(), (std::vector<StreamEvent>{{0, Word(0x90, 60, 100)}, {30, Word(0x80, 60)}}));
}

TEST_F(FillerTest, VolumeChangesAskForACallback) {
  ASSERT_TRUE(Load(midi::File(0, 96,
                              {midi::Track({midi::Control(0, 3, 7, 127),
                                            midi::Control(0, 3, 10, 64), midi::EndOfTrack()})})));
  // Controller 7 is the channel volume and gets the flag; controller 10, on the same channel and
  // tick, must come out without it.
  EXPECT_EQ(FillAll(), (std::vector<StreamEvent>{{0, Word(0xB3, 7, 127) | kCallback},
                                                 {0, Word(0xB3, 10, 64)}}));
}

TEST_F(FillerTest, ATempoChangeInsideABufferBecomesATempoEventAndSetsTheTickLimit) {
  ASSERT_TRUE(Load(midi::File(
      0, 96,
      {midi::Track({midi::NoteOn(0, 0, 60), midi::Tempo(2, 500000), midi::NoteOn(2, 0, 62),
                    midi::Tempo(2, 250000), midi::NoteOn(2, 0, 64), midi::EndOfTrack()})})));
  // Until the first tempo event the player knows no tempo and its tick limit is 0.
  EXPECT_EQ(filler_.GetTempo(), 0u);
  EXPECT_EQ(filler_.GetTickLimit(), 0u);
  // The events sit at ticks 0, 2, 4, 6 and 8. The first tempo sets a limit of 96 * 60000 / 500000
  // = 11 ticks and the second one of 23, so a single fill takes all five.
  EXPECT_EQ(Fill(true), (std::vector<StreamEvent>{{0, Word(0x90, 60, 100)},
                                                  {2, 500000 | kTempoFlag},
                                                  {2, Word(0x90, 62, 100)},
                                                  {2, 250000 | kTempoFlag},
                                                  {2, Word(0x90, 64, 100)}}));
  EXPECT_EQ(filler_.GetTempo(), 250000u);
  EXPECT_EQ(filler_.GetTickLimit(), 96u * 60000 / 250000);
}

TEST_F(FillerTest, ABufferSpansTheTickLimitAndOneEventMore) {
  // 500 000 us a quarter at 96 ticks: a limit of 11 ticks; a note every 4 ticks.
  std::string events = midi::Tempo(0, 500000);
  for (int i = 0; i < 10; ++i) events += midi::NoteOn(4, 0, 60 + i);
  ASSERT_TRUE(Load(midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})})));
  const std::vector<StreamEvent> first = Fill(true);
  // The tempo and the notes at 4, 8 and 12 fit the 11-tick span; the note at 16 is the one
  // event more.
  ASSERT_EQ(first.size(), 5u);
  EXPECT_EQ(first.back(), (StreamEvent{4, Word(0x90, 63, 100)}));
  // The event that did not fit opens the next buffer, 4 ticks after the last one written.
  const std::vector<StreamEvent> second = Fill();
  ASSERT_FALSE(second.empty());
  EXPECT_EQ(second.front(), (StreamEvent{4, Word(0x90, 64, 100)}));
}

TEST_F(FillerTest, WithoutATempoTheFirstTickChangeFillsABuffer) {
  std::string events;
  for (int i = 0; i < 6; ++i) events += midi::NoteOn(10, 0, 60 + i);
  ASSERT_TRUE(Load(midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})})));
  // The note at 10 already spans more than the limit of 0 ticks; the one at 20 is the one
  // event more.
  EXPECT_EQ(Fill(true).size(), 2u);
}

TEST_F(FillerTest, AFullBufferKeepsTheEventForTheNext) {
  std::string events;
  // All at tick 0, so that the tick limit plays no part and only the buffer's size ends the fill.
  // An event takes 12 bytes: 85 take 1020 of the 1024, and one more would not fit.
  for (int i = 0; i < 86; ++i) events += midi::NoteOn(0, 0, i);
  ASSERT_TRUE(Load(midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})})));
  EXPECT_EQ(Fill(true).size(), 85u);  // 1024 bytes hold 85 events
  EXPECT_EQ(Fill(), (std::vector<StreamEvent>{{0, Word(0x90, 85, 100)}}));
  // The fill that takes the last event still answers kFilled and only raises the flag; the fill
  // after it reports the end.
  EXPECT_NE(filler_.GetFillFlags() & MidiStreamFiller::kFillEnd, 0u);  // the tracks ran out
  Fill(false, Result::kEndOfMusic);
}

TEST_F(FillerTest, ALoopingFillerStartsOverWithTheFirstDeltaFromTickZero) {
  ASSERT_TRUE(Load(midi::File(
      0, 96,
      {midi::Track({midi::NoteOn(5, 0, 60), midi::NoteOff(20, 0, 60), midi::EndOfTrack()})})));
  filler_.SetLooping(true);
  std::vector<StreamEvent> played;
  MidiStreamBuffer* buffers[] = {&buffer_, &other_};
  for (int i = 0; i < 4; ++i) {
    ASSERT_EQ(filler_.Fill(*buffers[i % 2], i == 0), Result::kFilled);
    for (const StreamEvent& e : midi::EventsOf(buffers[i % 2]->header)) played.push_back(e);
  }
  const StreamEvent on{5, Word(0x90, 60, 100)};
  const StreamEvent off{20, Word(0x80, 60)};
  ASSERT_GE(played.size(), 4u);
  // The second round's note-on has delta 5 again, counted from tick 0 and not from tick 25, where
  // the first round ended. Only the first four events are compared, as the fills may hold more.
  EXPECT_EQ(std::vector<StreamEvent>(played.begin(), played.begin() + 4),
            (std::vector<StreamEvent>{on, off, on, off}));
}

TEST_F(FillerTest, RewindSetsTheLastTickBack) {
  ASSERT_TRUE(Load(midi::File(
      0, 96,
      {midi::Track({midi::NoteOn(5, 0, 60), midi::NoteOff(20, 0, 60), midi::EndOfTrack()})})));
  FillAll();
  EXPECT_EQ(filler_.GetLastTick(), 25u);
  ASSERT_TRUE(filler_.Rewind());
  EXPECT_EQ(filler_.GetLastTick(), 0u);
  // Delta 5 again; with the last tick still at 25, an event at tick 5 would lie before it.
  EXPECT_EQ(Fill(true).front(), (StreamEvent{5, Word(0x90, 60, 100)}));
}

TEST_F(FillerTest, APendingTempoOpensTheNextBufferOnceATempoIsKnown) {
  ASSERT_TRUE(Load(midi::File(0, 96,
                              {midi::Track({midi::NoteOn(0, 0, 60), midi::Tempo(0, 400000),
                                            midi::NoteOn(3, 0, 61), midi::EndOfTrack()})})));
  filler_.SetTempoPending();
  // The request has nothing to write yet, but this fill passes the tempo event and so learns
  // 400000.
  EXPECT_EQ(Fill(true).front(), (StreamEvent{0, Word(0x90, 60, 100)}));  // no tempo known yet
  // Rewinding keeps the learned tempo, which the second request then writes ahead of the music.
  ASSERT_TRUE(filler_.Rewind());
  filler_.SetTempoPending();
  const std::vector<StreamEvent> again = Fill(true);
  // The inserted tempo, key 60, the file's own tempo and key 61: the pending tempo is added and
  // does not replace the one in the file.
  ASSERT_EQ(again.size(), 4u);
  EXPECT_EQ(again[0], (StreamEvent{0, 400000 | kTempoFlag}));
  EXPECT_EQ(again[1], (StreamEvent{0, Word(0x90, 60, 100)}));
}

}  // namespace

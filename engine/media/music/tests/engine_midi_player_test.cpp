// test-label: threads
// The MIDI player on the recording device's virtual clock: what sounds when, the end of the
// music and the next play, pausing, the stop handshake with a device that keeps its buffers,
// channel volumes, and the failures that end the music.
#include "engine/media/music/midi_player.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "engine/tests/support/midi_builder.h"
#include "platform/msg/message_core.h"
#include "platform/tests/support/recording_midi_device.h"

namespace {

using midi::Word;
using testsupport::RecordingMidiDevice;

// The defaulted equality lets whole vectors of sounded messages be compared, so a wrong time,
// message, count or order fails the test.
struct Sounded {
  uint64_t at_us;
  uint32_t message;
  bool operator==(const Sounded&) const = default;
};

// GoogleTest finds this through the argument's namespace when a comparison fails. The stream is
// set back to decimal because the caller goes on writing to it.
void PrintTo(const Sounded& s, std::ostream* os) {
  *os << "{" << s.at_us << ", 0x" << std::hex << s.message << std::dec << "}";
}

// Two tracks at 500 000 us a quarter of 96 ticks: 48 ticks are 250 ms.
const std::string kTwoTracks = midi::File(
    1, 96,
    {midi::Track({midi::Tempo(0, 500000), midi::NoteOn(0, 0, 60), midi::NoteOff(96, 0, 60),
                  midi::EndOfTrack()}),
     midi::Track({midi::NoteOn(48, 1, 64), midi::NoteOff(96, 1, 64), midi::EndOfTrack()})});
// The times follow from adding up the delays of each track on its own. The second track's note
// goes on at 48 ticks and off at 48 + 96 = 144 ticks, which is 750 ms, though the tempo stands
// only in the first track.
const std::vector<Sounded> kTwoTracksSounded = {{0, Word(0x90, 60, 100)},
                                                {250000, Word(0x91, 64, 100)},
                                                {500000, Word(0x80, 60)},
                                                {750000, Word(0x81, 64)}};

// Notes every 96 ticks, long enough for many buffers.
std::string Scale(int notes, const std::string& before = midi::Tempo(0, 500000)) {
  // The notes are never switched off, so each event is one sounded message and counting messages
  // counts notes. The remainder keeps the keys within 60 to 71, and at the default tempo note i
  // sounds at i * 500 ms.
  std::string events = before;
  for (int i = 0; i < notes; ++i) events += midi::NoteOn(i == 0 ? 0 : 96, 0, 60 + i % 12);
  return midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})});
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  // The player gets its stream and its waiting from the recording device, so its time is the
  // virtual clock. The error callbacks capture the fixture and write its lists under the mutex, as
  // they may run on another thread than the test's.
  MidiPlayerOptions Options() {
    MidiPlayerOptions options;
    options.open_stream = device_.Opener();
    options.wait = device_.Wait();
    options.on_midi_error = [this](int code) {
      std::lock_guard lock(mutex_);
      midi_errors_.push_back(code);
    };
    options.on_parse_error = [this](int track, const char* text) {
      std::lock_guard lock(mutex_);
      parse_errors_.emplace_back(track, text);
    };
    return options;
  }
  // The new player is built before the assignment destroys the old one, so a test that needs the
  // old one gone first must reset it itself. Streams are numbered over the whole test, not per
  // player.
  int Load(const std::string& file, plat::HWND owner = plat::kNoWindow) {
    player_ = std::make_unique<CMidiPlayer>(Options());
    return player_->Load(midi::Block(file), static_cast<uint32_t>(file.size()), owner);
  }
  // Runs the virtual clock, waiting for the player to keep the device fed, until the music has
  // run out (the player stands rewound) or ms have passed.
  void Run(uint32_t ms = 60000) {
    // A failed assertion here returns from this helper only; the test that called it goes on.
    ASSERT_TRUE(device_.RunWhile([&] { return player_->IsPlaying() != 0; }, ms));
  }
  // The short messages one stream sounded.
  std::vector<Sounded> SoundedBy(int stream) const {
    // Stream 1 is the one the first successful load opened. Each reopening, at the end of the
    // music or on a stop, takes the next number, so a test can tell one pass through the music
    // from the next.
    std::vector<Sounded> sounded;
    for (const RecordingMidiDevice::Played& p : device_.GetPlayed()) {
      if (p.stream == stream && p.message != RecordingMidiDevice::kSilence) {
        sounded.push_back({p.at_us, p.message});
      }
    }
    return sounded;
  }
  // The copy is made under the lock, so the caller can compare it while callbacks are still free
  // to add errors.
  std::vector<int> MidiErrors() {
    std::lock_guard lock(mutex_);
    return midi_errors_;
  }

  RecordingMidiDevice device_;
  std::mutex mutex_;
  std::vector<int> midi_errors_;
  std::vector<std::pair<int, std::string>> parse_errors_;
  // Declared last and so destroyed first: the player still uses the device, the mutex and the
  // error lists while it shuts down.
  std::unique_ptr<CMidiPlayer> player_;
};

TEST_F(MidiPlayerTest, TheTracksSoundMergedOnTimeAndTheNextPlayStartsOver) {
  ASSERT_EQ(Load(kTwoTracks), 1);
  EXPECT_EQ(device_.GetQueuedCount(), 2u);  // loading queues both buffers, paused
  // A second passes with the buffers queued but the stream paused. The first note is still
  // expected at 0 afterwards, so sounded times count the stream's own running time and not the
  // device's clock.
  device_.Advance(1000);
  EXPECT_TRUE(SoundedBy(1).empty());
  ASSERT_EQ(player_->Play(0), 1);
  EXPECT_EQ(player_->IsPlaying(), 1);
  Run();
  EXPECT_EQ(SoundedBy(1), kTwoTracksSounded);
  // Run out: stopped, rewound, and reopened with the first buffers queued.
  EXPECT_EQ(player_->IsPlaying(), 0);
  EXPECT_EQ(player_->GetState(), CMidiPlayer::kIdle);
  // One opening came from the load and one from the end of the music.
  EXPECT_EQ(device_.GetOpenCount(), 2);
  EXPECT_EQ(device_.GetQueuedCount(), 2u);
  ASSERT_EQ(player_->Play(0), 1);
  Run();
  EXPECT_EQ(SoundedBy(2), kTwoTracksSounded);
  EXPECT_TRUE(MidiErrors().empty());
}

TEST_F(MidiPlayerTest, ATempoChangeChangesTheSpeedFromThere) {
  std::string events = midi::Tempo(0, 500000);
  for (int i = 0; i < 8; ++i) {
    // The tempo event carries the delay of 96 ticks and the note follows it at 0, so the gap
    // before note 4 still runs at the old tempo and only the later gaps are halved.
    if (i == 4)
      events += midi::Tempo(96, 250000) + midi::NoteOn(0, 0, 60 + i);
    else
      events += midi::NoteOn(i == 0 ? 0 : 96, 0, 60 + i);
  }
  ASSERT_EQ(Load(midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})})), 1);
  player_->Play(0);
  Run();
  std::vector<Sounded> expected;
  // The step is added after i has grown, so it is the gap before note i: notes 1 to 4 follow at
  // 500 ms, up to 2000 ms, and notes 5 to 7 at 250 ms, ending at 2750 ms.
  for (uint64_t i = 0, at = 0; i < 8; ++i, at += i <= 4 ? 500000 : 250000) {
    expected.push_back({at, Word(0x90, 60 + static_cast<int>(i), 100)});
  }
  EXPECT_EQ(SoundedBy(1), expected);
}

TEST_F(MidiPlayerTest, MusicThatFitsOneBufferEndsAndPlaysAgain) {
  ASSERT_EQ(
      Load(midi::File(
          0, 96,
          {midi::Track({midi::NoteOn(0, 0, 60), midi::NoteOff(0, 0, 60), midi::EndOfTrack()})})),
      1);
  // The music is over within the first buffer, so there is nothing to fill a second one with,
  // unlike the two that longer music queues.
  EXPECT_EQ(device_.GetQueuedCount(), 1u);
  for (int stream = 1; stream <= 2; ++stream) {
    SCOPED_TRACE(stream);
    player_->Play(0);
    Run(5000);
    EXPECT_EQ(player_->IsPlaying(), 0);
    EXPECT_EQ(SoundedBy(stream),
              (std::vector<Sounded>{{0, Word(0x90, 60, 100)}, {0, Word(0x80, 60)}}));
  }
}

TEST_F(MidiPlayerTest, PlayWhilePausedResumesWhereTheMusicStood) {
  ASSERT_EQ(Load(Scale(6)), 1);
  player_->Play(0);
  Run(1200);  // the notes at 0, 500 and 1000 ms
  player_->Pause();
  // A paused player still counts as playing, so a loop that waits for IsPlaying to become 0 does
  // not take a pause for the end.
  EXPECT_EQ(player_->IsPlaying(), 1);
  device_.Advance(5000);
  EXPECT_EQ(SoundedBy(1).size(), 3u);
  ASSERT_EQ(player_->Play(0), 1);
  Run();
  EXPECT_EQ(SoundedBy(1).size(), 6u);
  // The last of six notes stands at 5 * 500 ms. The five seconds spent paused do not shift it,
  // because the stream's time stood still.
  EXPECT_EQ(SoundedBy(1).back().at_us, 2500000u);
  EXPECT_EQ(device_.GetOpenCount(), 2);  // the one reopening is the end of the music
}

TEST_F(MidiPlayerTest, StopIsAHandshakeThatGivesUpOnAStuckDeviceAfterTwoSeconds) {
  ASSERT_EQ(Load(Scale(20)), 1);
  player_->Play(0);
  Run(700);
  // A device that gives its buffers back ends the handshake without waiting.
  const uint64_t before = device_.NowMs();
  ASSERT_EQ(player_->Stop(1), 1);
  EXPECT_EQ(device_.NowMs(), before);
  EXPECT_EQ(player_->IsPlaying(), 0);
  // Stopping rewinds by reopening the stream, so the count goes from 1 to 2 here and to 3 after
  // the second stop.
  EXPECT_EQ(device_.GetOpenCount(), 2);

  player_->Play(0);
  Run(700);
  device_.SetStuck(true);
  const uint64_t stuck_at = device_.NowMs();
  ASSERT_EQ(player_->Stop(1), 1);
  // The player waits through the device's wait function, so the full timeout shows as an exact
  // step of the virtual clock.
  EXPECT_EQ(device_.NowMs(), stuck_at + CMidiPlayer::kStopWaitMs);
  EXPECT_EQ(player_->IsPlaying(), 0);
  EXPECT_EQ(player_->GetState(), CMidiPlayer::kIdle);
  EXPECT_EQ(device_.GetOpenCount(), 3);
  EXPECT_EQ(device_.GetQueuedCount(), 2u);

  // The reopened stream plays from the beginning.
  device_.SetStuck(false);
  player_->Play(0);
  Run(1200);
  EXPECT_EQ(SoundedBy(3).front(), (Sounded{0, Word(0x90, 60, 100)}));
  EXPECT_TRUE(MidiErrors().empty());
}

TEST_F(MidiPlayerTest, VolumeChangesAreNotedAndPostedToTheOwnerAsTheySound) {
  std::vector<std::pair<plat::WPARAM, plat::LPARAM>> posted;
  // The window only records what reaches it. Posted messages stay in the queue until the loop
  // further down dispatches them, so the list is empty until then.
  const plat::HWND owner = plat::CreateWindow([&](plat::MSG& msg) -> plat::LRESULT {
    if (msg.message == WM_MIDI_CC_VOLUME) posted.emplace_back(msg.wParam, msg.lParam);
    return 0;
  });
  ASSERT_EQ(Load(midi::File(0, 96,
                            {midi::Track({midi::Tempo(0, 500000), midi::Control(0, 3, 7, 127),
                                          midi::Control(96, 3, 7, 64), midi::Control(96, 0, 7, 0),
                                          midi::Control(0, 5, 10, 20), midi::EndOfTrack()})}),
                 owner),
            1);
  // A channel that no event has set yet reads as 100, the same value that controller value 127
  // gives. The later 64 gives 64 * 100 / 127 = 50.4, noted as 50.
  EXPECT_EQ(player_->GetChannelVolume(3), 100);
  player_->Play(0);
  Run();
  EXPECT_EQ(player_->GetChannelVolume(3), 50);
  EXPECT_EQ(player_->GetChannelVolume(0), 0);
  EXPECT_EQ(player_->GetChannelVolume(5), 100);  // controller 10 is the pan
  plat::MSG msg;
  while (plat::PeekMessage(&msg, owner, 0, 0, plat::PM_REMOVE)) plat::DispatchMessage(msg);
  const auto self = reinterpret_cast<plat::WPARAM>(player_.get());
  // The first parameter is the player's address; the second holds the volume in the high word and
  // the channel in the low word, so 50 on channel 3 is 50 * 65536 + 3. The pan event on channel 5
  // posts nothing.
  EXPECT_EQ(posted, (std::vector<std::pair<plat::WPARAM, plat::LPARAM>>{
                        {self, 100 * 65536 + 3}, {self, 50 * 65536 + 3}, {self, 0 * 65536 + 0}}));
  plat::DestroyWindow(owner);
}

TEST_F(MidiPlayerTest, AMalformedEventLaterInTheMusicEndsIt) {
  std::string events = midi::Tempo(0, 500000);
  for (int i = 0; i < 12; ++i) events += midi::NoteOn(i == 0 ? 0 : 48, 0, 60 + i);
  // The three data bytes make a tempo of 0 microseconds a quarter. It comes 48 ticks after the
  // twelfth note, so the player meets it only while refilling buffers and the load itself
  // succeeds.
  events += midi::Meta(48, 0x51, midi::Bytes({0, 0, 0}));
  ASSERT_EQ(Load(midi::File(0, 96, {midi::Track({events, midi::EndOfTrack()})})), 1);
  player_->Play(0);
  Run();
  EXPECT_EQ(player_->IsPlaying(), 0);
  // The buffer the malformed event would have ended is not played: the last note is lost.
  EXPECT_EQ(SoundedBy(1).size(), 11u);
  std::lock_guard lock(mutex_);
  EXPECT_EQ(parse_errors_, (std::vector<std::pair<int, std::string>>{{0, "Invalid tempo event"}}));
}

TEST_F(MidiPlayerTest, APlayerLoadsOnceAndOnlyWhatItCanPlay) {
  EXPECT_EQ(Load("not a midi file"), 0);
  EXPECT_FALSE(device_.HasStream());
  // Music that fails in its first buffers does not play at all.
  EXPECT_EQ(Load(midi::File(0, 96, {midi::Track({midi::Event(0, {60, 100})})})), 0);
  EXPECT_FALSE(device_.HasStream());
  EXPECT_EQ(player_->Play(0), 0);
  EXPECT_EQ(player_->IsPlaying(), 0);
  ASSERT_EQ(Load(kTwoTracks), 1);
  EXPECT_EQ(player_->Load(midi::Block(kTwoTracks), static_cast<uint32_t>(kTwoTracks.size()),
                          plat::kNoWindow),
            0);

  device_.SetRefusing(true);
  // The old player goes before the list is cleared; otherwise the next Load would destroy it after
  // the clearing, and an error of its shutdown could stand beside the one expected.
  player_.reset();
  {
    std::lock_guard lock(mutex_);
    midi_errors_.clear();
  }
  EXPECT_EQ(Load(kTwoTracks), 0);
  EXPECT_EQ(MidiErrors(), std::vector<int>{plat::MMSYSERR_BADDEVICEID});
  EXPECT_EQ(player_->Play(0), 0);
  EXPECT_EQ(player_->IsPlaying(), 0);
}

TEST_F(MidiPlayerTest, DestroyingAPlayingPlayerClosesItsStream) {
  ASSERT_EQ(Load(Scale(20)), 1);
  player_->Play(0);
  Run(600);
  player_.reset();
  EXPECT_FALSE(device_.HasStream());
  // Closing in the middle of the music ends with a silence record, so no note is left as the last
  // thing the device played.
  EXPECT_EQ(device_.GetPlayed().back().message, RecordingMidiDevice::kSilence);
}

}  // namespace

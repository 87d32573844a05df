// test-label: threads
// The music module over a fake sound library (and the recording MIDI device): loops and their
// one notice, plays that share a stream, stopping, muting, pausing, MIDI routing and
// unloading, and a module without a sound device.
#include "engine/media/music/music_module.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/gamecore/game_core.h"
#include "engine/core/objmod/module_messages.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/resource/resource_module.h"
#include "engine/tests/support/midi_builder.h"
#include "engine/tests/support/notice_sink.h"
#include "platform/tests/support/recording_midi_device.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/time/clock.h"

namespace {

using plat::SoundActivity;

// Streams whose end the test decides: a stream plays until End.
class FakeSoundLibrary : public plat::SoundLibrary {
 public:
  // One stream as the module left it; the bytes are a copy of what it passed in and are never
  // decoded, so four letters will do for a sound.
  struct Stream {
    std::string bytes;
    SoundActivity activity = SoundActivity::kStopped;
    int starts = 0;  // times it started from the beginning
  };

  bool Open() override { return opens; }
  void Close() override { streams.clear(); }
  // Numbers start at 1 and are not used again after a stream is freed, which leaves 0 to mean
  // failure.
  plat::SoundStream CreateStream(const void* data, size_t length) override {
    if (!opens) return 0;
    streams[++last].bytes.assign(static_cast<const char*>(data), length);
    return last;
  }
  // A start is counted only when the stream begins from the top: on a restart, or when it was
  // stopped. Playing a paused or already playing stream leaves the count alone, which is how tests
  // tell going on from starting over.
  bool Play(plat::SoundStream s, bool restart) override {
    const auto it = streams.find(s);
    if (it == streams.end()) return false;
    if (restart || it->second.activity == SoundActivity::kStopped) ++it->second.starts;
    it->second.activity = SoundActivity::kPlaying;
    return true;
  }
  // Only a playing stream becomes paused. A stopped one stays stopped and the call still succeeds;
  // just an unknown number fails.
  bool Pause(plat::SoundStream s) override {
    const auto it = streams.find(s);
    if (it == streams.end()) return false;
    if (it->second.activity == SoundActivity::kPlaying)
      it->second.activity = SoundActivity::kPaused;
    return true;
  }
  bool Stop(plat::SoundStream s) override {
    const auto it = streams.find(s);
    if (it == streams.end()) return false;
    it->second.activity = SoundActivity::kStopped;
    return true;
  }
  // An unknown or freed stream reads as stopped, the same as one that has ended.
  SoundActivity GetActivity(plat::SoundStream s) override {
    const auto it = streams.find(s);
    return it != streams.end() ? it->second.activity : SoundActivity::kStopped;
  }
  bool FreeStream(plat::SoundStream s) override { return streams.erase(s) == 1; }
  bool SetVolume(float v) override {
    volume = v;
    return true;
  }
  float GetVolume() override { return volume; }
  std::string GetLastError() const override { return "no device here"; }

  // The stream played to its end.
  void End(plat::SoundStream s) { streams[s].activity = SoundActivity::kStopped; }

  bool opens = true;
  std::map<plat::SoundStream, Stream> streams;
  plat::SoundStream last = 0;
  float volume = 1.0f;
};

// The tests number their plays with p1 of the notify message.
std::vector<intptr_t> Numbers(const std::vector<ObjectMessage>& notices) {
  std::vector<intptr_t> numbers;
  for (const ObjectMessage& notice : notices) numbers.push_back(notice.p1);
  return numbers;
}

// Notices differ only in their number, so the tests tell them apart by p1 alone.
ObjectMessage Notice(intptr_t number) { return MakeObjectMessage(7, 80000001, number); }

class MusicModuleTest : public ::testing::Test {
 protected:
  // The music module is not loaded here: a test first sets whether the devices open, then calls
  // LoadMusic. The resource module must come before it, since the music module's loading fails
  // without one.
  void SetUp() override {
    clock_.SetLocalTime(plat::LocalTime{2014, 5, 9, 10, 20, 30, 0});
    resources_ = new CResourceModule;
    ASSERT_EQ(core_.LoadModule(resources_, 1, 1), LUMORA_RETURN_SUCCESS);
    sink_ = new NoticeSink;
    ASSERT_EQ(core_.LoadModule(sink_, 1, 0), LUMORA_RETURN_SUCCESS);
    resources_->AddData("Snd_A.wav", "AAAA", 4);
    resources_->AddData("Snd_B.ogg", "BBBB", 4);
    resources_->AddData("Tune.mid", kTune.data(), static_cast<uint32_t>(kTune.size()));
    resources_->AddData("Other.MIDI", kTune.data(), static_cast<uint32_t>(kTune.size()));
  }
  void TearDown() override { core_.UnloadAllModules(); }

  // The plain pointer is taken before ownership moves into the module, and the flag is set before
  // loading, when the module opens the library. The two empty options leave the MIDI error
  // callbacks unset.
  int LoadMusic() {
    auto library = std::make_unique<FakeSoundLibrary>();
    library_ = library.get();
    library_->opens = opens_;
    music_ = new CMusicModule(std::move(library), {device_.Opener(), device_.Wait(), {}, {}});
    return core_.LoadModule(music_, 1, 0);
  }
  // One music tick and the frame in which the notices posted in it arrive.
  void Tick() {
    // The first run lets the music module's interval pass, so it looks at its plays and posts
    // notices. The second run delivers them to the sink; after just one, a test would find the
    // sink still empty.
    clock_.Advance(CMusicModule::kTickInterval + 1);
    core_.Run();
    clock_.Advance(CEngineModule::kDefaultInterval + 1);
    core_.Run();
  }
  // Looking up a channel that does not exist adds an empty stream, which would spoil checks on the
  // number of streams, so ask only for channels that a play returned.
  FakeSoundLibrary::Stream& StreamOf(uint32_t channel) { return library_->streams[channel]; }
  // Plays the MIDI device's music to its end.
  void RunMidi() {
    // MIDI music is channel 0. This moves only the MIDI device's clock, so the module notices the
    // end at the next Tick.
    ASSERT_TRUE(device_.RunWhile([&] { return music_->IsPlaying(0) != 0; }, 10000));
  }

  // Half a second of two notes.
  const std::string kTune = midi::File(
      0, 96,
      {midi::Track({midi::Tempo(0, 500000), midi::NoteOn(0, 0, 60), midi::NoteOff(48, 0, 60),
                    midi::NoteOn(0, 0, 64), midi::NoteOff(48, 0, 64), midi::EndOfTrack()})});

  plat::FakeClock clock_{1000};
  // The game log is written in this directory, where a test reads it back.
  testsupport::TempProgramDir dir_;
  testsupport::RecordingMidiDevice device_;  // outlives the module's player
  GameCore core_;
  CResourceModule* resources_ = nullptr;
  NoticeSink* sink_ = nullptr;
  CMusicModule* music_ = nullptr;
  // Borrowed from the module, so it is valid only while the module is loaded.
  FakeSoundLibrary* library_ = nullptr;  // the module's
  bool opens_ = true;
};

TEST_F(MusicModuleTest, ASoundEndsAfterItsLastLoopWithOneNotice) {
  // A positive count ends after that many passes, while 0 and negative counts loop until stopped.
  struct Case {
    int loops;
    int ends_to_notice;  // 0: never, within the six ends played
  } cases[] = {{1, 1}, {3, 3}, {0, 0}, {-2, 0}};
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.loops);
    const ObjectMessage notify = Notice(c.loops);
    const uint32_t channel = music_->PlayByName("Snd_A", c.loops, &notify);
    ASSERT_NE(channel, 0u);
    int noticed_after = 0;
    for (int end = 1; end <= 6; ++end) {
      library_->End(channel);
      Tick();
      // Keeps the first end after which a notice was there. With three loops this must be 3, so a
      // notice that comes one pass early or late fails.
      if (noticed_after == 0 && !sink_->notices.empty()) noticed_after = end;
    }
    EXPECT_EQ(noticed_after, c.ends_to_notice);
    EXPECT_EQ(Numbers(sink_->notices),
              c.ends_to_notice ? std::vector<intptr_t>{c.loops} : std::vector<intptr_t>{});
    // A finite play starts once per loop: three loops make the first start and two restarts. An
    // endless one has its first start and a restart after each of the six ends, so 7.
    EXPECT_EQ(StreamOf(channel).starts, c.ends_to_notice ? c.ends_to_notice : 7);
    // Stopping an endless play posts its notice too. The tick delivers it before the sink is
    // cleared, so it cannot be counted in the next case.
    music_->StopAll();
    Tick();
    sink_->notices.clear();
    // The stream outlives its plays and the next case gets the same one by name, so its count must
    // go back to 0.
    StreamOf(channel).starts = 0;
  }
}

TEST_F(MusicModuleTest, PlaysOfOneNameShareItsStreamAndEachCountsItsLoops) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const ObjectMessage once = Notice(1);
  const ObjectMessage twice = Notice(2);
  const uint32_t channel = music_->PlayByName("Snd_A", 1, &once);
  EXPECT_EQ(music_->PlayByName("Snd_A", 2, &twice), channel);
  EXPECT_EQ(library_->streams.size(), 1u);
  EXPECT_EQ(StreamOf(channel).starts, 1);  // the second play goes on, it does not restart
  EXPECT_EQ(music_->GetPlayCount(), 2u);
  library_->End(channel);
  // One end counts for both plays. The first had one loop and is finished; the second has one
  // left, so the stream is started again for it.
  Tick();
  EXPECT_EQ(Numbers(sink_->notices), std::vector<intptr_t>{1});
  EXPECT_EQ(StreamOf(channel).starts, 2);
  library_->End(channel);
  Tick();
  EXPECT_EQ(Numbers(sink_->notices), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(music_->GetPlayCount(), 0u);
}

TEST_F(MusicModuleTest, StopEndsEveryPlayOfItsChannelWithItsNotice) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const ObjectMessage a1 = Notice(1), a2 = Notice(2), b = Notice(3);
  const uint32_t a = music_->PlayByName("Snd_A", 0, &a1);
  music_->PlayByName("Snd_A", 0, &a2);
  const uint32_t other = music_->PlayByName("Snd_B", 0, &b);
  ASSERT_NE(a, other);
  music_->Stop(a);
  Tick();
  EXPECT_EQ(Numbers(sink_->notices), (std::vector<intptr_t>{1, 2}));
  EXPECT_EQ(StreamOf(a).activity, SoundActivity::kStopped);
  // Both plays looped without end, so any of them left behind would find the stream stopped and
  // start it again within these ticks.
  for (int i = 0; i < 3; ++i) Tick();
  EXPECT_EQ(StreamOf(a).starts, 1) << "no play of the channel is left to start it again";
  EXPECT_EQ(music_->IsPlaying(other), 1);
  music_->StopAll();
  Tick();
  EXPECT_EQ(Numbers(sink_->notices), (std::vector<intptr_t>{1, 2, 3}));
  EXPECT_EQ(StreamOf(other).activity, SoundActivity::kStopped);
}

TEST_F(MusicModuleTest, MutingLeavesWhatPlaysAndStopsOnlyTheNamedOperations) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const uint32_t a = music_->PlayByName("Snd_A", 0, nullptr);
  music_->SetMuted(1);
  EXPECT_EQ(music_->IsMuted(), 1);
  EXPECT_EQ(music_->IsPlaying(a), 1);
  // Muted, playing and unloading by name both return 0 and change nothing, while playing by key
  // still works.
  EXPECT_EQ(music_->PlayByName("Snd_B", 1, nullptr), 0u);
  EXPECT_EQ(music_->UnloadByName("Snd_A"), 0);
  EXPECT_EQ(library_->streams.size(), 1u);
  // The file was added as "Snd_B.ogg" but is reached with the extension "sound", which stands for
  // the category that sounds are looked up in by name.
  const ResKey b = MakeResKey("Snd_B.sound");
  EXPECT_NE(music_->PlayByKey(b.part[0], b.part[1], b.part[2], 1, nullptr), 0u);
  music_->SetMuted(0);
  EXPECT_EQ(music_->UnloadByName("Snd_A"), 1);
  // Two streams were held after the play by key. Unloading the first sound leaves only the second
  // one's.
  EXPECT_EQ(library_->streams.size(), 1u);
}

TEST_F(MusicModuleTest, APausedSoundIsNotEnded) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const ObjectMessage notify = Notice(9);
  const uint32_t a = music_->PlayByName("Snd_A", 1, &notify);
  music_->Pause(a);
  // The module sees a paused stream as paused, not stopped, so these ticks use up no loop and post
  // no notice, though the play had only one loop.
  for (int i = 0; i < 5; ++i) Tick();
  EXPECT_EQ(music_->IsPlaying(a), 1);
  EXPECT_TRUE(sink_->notices.empty());
  // Resuming goes on from the pause: a restart would have raised the count of starts to 2.
  music_->Resume(a, 0);
  EXPECT_EQ(StreamOf(a).starts, 1);
  library_->End(a);
  Tick();
  EXPECT_EQ(Numbers(sink_->notices), std::vector<intptr_t>{9});
}

TEST_F(MusicModuleTest, OnlyTheTitleOfANameCounts) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const uint32_t a = music_->PlayByName("Snd_A", 1, nullptr);
  // Directories with either slash and the extension are dropped, so these names lead to the stream
  // already playing and each adds a play to it. The empty and the unknown name add none, which
  // leaves three.
  EXPECT_EQ(music_->PlayByName("sounds\\Snd_A.wav", 1, nullptr), a);
  EXPECT_EQ(music_->PlayByName("skin/Snd_A.mp3", 1, nullptr), a);
  EXPECT_EQ(music_->PlayByName("", 1, nullptr), 0u);
  EXPECT_EQ(music_->PlayByName("Snd_None", 1, nullptr), 0u);
  EXPECT_EQ(music_->GetPlayCount(), 3u);
}

TEST_F(MusicModuleTest, MidiMusicPlaysThroughTheMidiPlayerOnChannelZero) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  const ObjectMessage notify = Notice(5);
  // ".mid" files are sounds by name; ".midi" has no category, so only its own key reaches it.
  const ResKey other = MakeResKey("Other.midi");
  const std::function<uint32_t()> plays[] = {
      [&] { return music_->PlayByName("Tune", 1, &notify); },
      [&] { return music_->PlayByKey(other.part[0], other.part[1], other.part[2], 1, &notify); },
  };
  for (const auto& play : plays) {
    sink_->notices.clear();
    // Channel 0 is also what a failed play returns, so success has to be read from the MIDI
    // player's presence and from IsPlaying.
    EXPECT_EQ(play(), 0u);
    EXPECT_TRUE(music_->HasMidiPlayer());
    EXPECT_EQ(music_->IsPlaying(0), 1);
    EXPECT_TRUE(library_->streams.empty());
    RunMidi();
    Tick();
    EXPECT_EQ(Numbers(sink_->notices), std::vector<intptr_t>{5});
  }
  // Each pass sounds two notes with an on and an off message, 4 in all, and the music is played
  // once by name and once by key.
  EXPECT_EQ(device_.GetMessages().size(), 8u);  // two notes on and off, twice
}

TEST_F(MusicModuleTest, UnloadingFreesTheSoundOrTheMusicOfThatNameOnly) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  music_->PlayByName("Tune", 1, nullptr);
  const uint32_t a = music_->PlayByName("Snd_A", 1, nullptr);
  EXPECT_EQ(music_->UnloadByName("Snd_B"), 0);  // never played: nothing of it is held
  EXPECT_TRUE(music_->HasMidiPlayer());
  EXPECT_EQ(music_->UnloadByName("Snd_A"), 1);
  EXPECT_EQ(library_->streams.count(a), 0u);
  // The bytes went with the stream, and a memory block is not read again.
  EXPECT_EQ(music_->PlayByName("Snd_A", 1, nullptr), 0u);
  EXPECT_EQ(music_->UnloadByName("Tune"), 1);
  // Unloading the music drops its player even though it is still playing, and with it the device's
  // stream.
  EXPECT_FALSE(music_->HasMidiPlayer());
  EXPECT_FALSE(device_.HasStream());
}

TEST_F(MusicModuleTest, WithoutASoundDeviceTheModuleLoadsAndPlaysNothing) {
  opens_ = false;
  // Both outputs are refused: the flag above concerns the sound library, this one the MIDI device.
  device_.SetRefusing(true);
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  EXPECT_FALSE(music_->HasSoundDevice());
  EXPECT_NE(dir_.Read(GameLogFileName()).find("no sound device"), std::string::npos);
  const ObjectMessage notify = Notice(4);
  EXPECT_EQ(music_->PlayByName("Snd_A", 1, &notify), 0u);
  EXPECT_EQ(music_->GetPlayCount(), 0u);
  // The music's stream is refused too: its play ends at the next tick.
  EXPECT_EQ(music_->PlayByName("Tune", 1, &notify), 0u);
  EXPECT_EQ(music_->IsPlaying(0), 0);
  Tick();
  // Both plays carried the same notice, yet it arrives once. The refused sound never became a play
  // and so has none to end, while the refused music was counted as a play and ended at the tick.
  EXPECT_EQ(Numbers(sink_->notices), std::vector<intptr_t>{4});
  EXPECT_EQ(music_->GetPlayCount(), 0u);
}

TEST_F(MusicModuleTest, InitNeedsTheResourceModule) {
  // A core of its own, without the resource module that the fixture's core already holds.
  GameCore bare;
  EXPECT_EQ(bare.LoadModule(new CMusicModule(std::make_unique<FakeSoundLibrary>(), {}), 1, 0),
            LUMORA_RETURN_MODULE_INITIAL_FAILD);
}

TEST_F(MusicModuleTest, TheModuleIsTheMusicModuleAndTakesNoMessages) {
  ASSERT_EQ(LoadMusic(), LUMORA_RETURN_SUCCESS);
  EXPECT_EQ(core_.GetModule(MODULE_ID_MUSIC), music_);
  EXPECT_STREQ(music_->GetName(), "MusicModule");
  EXPECT_EQ(music_->GetMaxQueueLength(), 8096);
  EXPECT_EQ(music_->GetInterval(), 100u);
  EXPECT_EQ(music_->OnMessage(12345, 0, 0), 1);
  EXPECT_TRUE(CMusicModule::GetMessageTable().Describe().empty());
  EXPECT_EQ(music_->SetVolume(0.5f), 1);
  EXPECT_EQ(music_->GetVolume(), 0.5f);
  // A notice of type 0 is no notice.
  music_->PlayByName("Snd_A", 1, nullptr);
  // The newest number is the stream just created, so ending it finishes the only play.
  library_->End(library_->last);
  Tick();
  EXPECT_TRUE(sink_->notices.empty());
  EXPECT_EQ(music_->GetPlayCount(), 0u);
}

}  // namespace

// test-label: library-workers
// The sound library over SDL2_mixer, on SDL's dummy audio driver (it plays in real time into
// nothing): streams play once on their own channels, paused counts as active, an ended stream
// plays again from the start; without a device everything is refused and nothing breaks.
#include "platform/sound/sound_library.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <thread>

#include "platform/sound/midi_stream.h"
#include "platform/sound/wav_tone.h"
#include "platform/tests/support/wait_until.h"

namespace {

using plat::SoundActivity;
using namespace std::chrono_literals;

// SDL reads the driver when the output opens.
class AudioDriver {
 public:
  // The 1 replaces a value already set in the environment. The object has to exist before the
  // output is opened.
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() { unsetenv("SDL_AUDIODRIVER"); }
};

class SoundLibraryTest : public ::testing::Test {
 protected:
  // Without an output the other checks would mean nothing, so a failure ends the test here and
  // shows the library's reason.
  void SetUp() override { ASSERT_TRUE(library_->Open()) << library_->GetLastError(); }

  // Makes a stream from a tone of the given length and keeps the tone's bytes in tones_. The
  // answer is 0 when the library refuses it.
  plat::SoundStream Tone(uint32_t ms) {
    tones_.push_back(plat::MakeWavTone(ms, 440));
    return library_->CreateStream(tones_.back().data(), tones_.back().size());
  }
  // Ten seconds is only the limit. The wait ends as soon as the stream reads as stopped, and false
  // means that it never did.
  bool EndsSoon(plat::SoundStream stream) {
    return testsupport::WaitUntil(
        [&] { return library_->GetActivity(stream) == SoundActivity::kStopped; }, 10s);
  }

  // Declared before library_, so the driver is set before SetUp opens the output and unset only
  // after the library has let it go.
  AudioDriver driver_{"dummy"};
  std::unique_ptr<plat::SoundLibrary> library_ = plat::MakeSoundLibrary();
  std::vector<std::string> tones_;
};

TEST_F(SoundLibraryTest, AStreamPlaysToItsEndAndAgainFromTheStart) {
  const plat::SoundStream stream = Tone(200);
  ASSERT_NE(stream, 0u) << library_->GetLastError();
  // A new stream is silent until it is played.
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kStopped);
  ASSERT_TRUE(library_->Play(stream, false));
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kPlaying);
  EXPECT_TRUE(EndsSoon(stream));
  // The stream has ended, so Play starts it again even without restart.
  ASSERT_TRUE(library_->Play(stream, false));
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kPlaying);
  // With restart, a stream that is still playing begins again, and the call succeeds as well.
  EXPECT_TRUE(library_->Play(stream, true));
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kPlaying);
  EXPECT_TRUE(library_->Stop(stream));
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kStopped);
}

TEST_F(SoundLibraryTest, APausedStreamStaysActiveUntilItIsPlayedOn) {
  const plat::SoundStream stream = Tone(100);
  ASSERT_TRUE(library_->Play(stream, false));
  ASSERT_TRUE(library_->Pause(stream));
  // The dummy driver runs in real time, so a 100 ms tone that was not really held would have ended
  // by now and read as stopped.
  std::this_thread::sleep_for(300ms);  // longer than the tone
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kPaused);
  // Without restart a paused stream resumes, and it then runs to its end by itself.
  ASSERT_TRUE(library_->Play(stream, false));
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kPlaying);
  EXPECT_TRUE(EndsSoon(stream));
}

TEST_F(SoundLibraryTest, StreamsPlayTogetherOnChannelsOfTheirOwn) {
  const plat::SoundStream first = Tone(300);
  const plat::SoundStream second = Tone(300);
  ASSERT_NE(first, second);
  library_->Play(first, false);
  library_->Play(second, false);
  EXPECT_EQ(library_->GetActivity(first), SoundActivity::kPlaying);
  EXPECT_EQ(library_->GetActivity(second), SoundActivity::kPlaying);
  // Halts only the first stream's channel. On a shared channel the second would fall silent with
  // it.
  library_->Stop(first);
  EXPECT_EQ(library_->GetActivity(second), SoundActivity::kPlaying);
}

TEST_F(SoundLibraryTest, AFreedStreamIsGoneAndItsNumberNeverComesBack) {
  const plat::SoundStream stream = Tone(300);
  library_->Play(stream, false);
  // Freed while it plays, so the library has to halt the channel before the sound's memory goes.
  ASSERT_TRUE(library_->FreeStream(stream));
  // A number that no longer exists reads as stopped, while Play and FreeStream answer false for
  // it.
  EXPECT_EQ(library_->GetActivity(stream), SoundActivity::kStopped);
  EXPECT_FALSE(library_->Play(stream, false));
  EXPECT_FALSE(library_->FreeStream(stream));
  // The numbers count upwards, so a stream made after the release gets a new one and an old number
  // cannot reach it by mistake.
  EXPECT_NE(Tone(300), stream);
}

TEST_F(SoundLibraryTest, BytesThatAreNoSoundMakeNoStream) {
  const std::string garbage = "this is not a sound file at all";
  EXPECT_EQ(library_->CreateStream(garbage.data(), garbage.size()), 0u);
  // The decoder's reason is kept here. Null data, below, is refused before any decoding, whatever
  // length comes with it.
  EXPECT_FALSE(library_->GetLastError().empty());
  EXPECT_EQ(library_->CreateStream(nullptr, 10), 0u);
}

TEST_F(SoundLibraryTest, TheMasterVolumeRunsFromZeroToOne) {
  EXPECT_EQ(library_->GetVolume(), 1.0f);
  EXPECT_TRUE(library_->SetVolume(0.25f));
  // 0.25 is exact in binary, so comparing the floats with == is sound.
  EXPECT_EQ(library_->GetVolume(), 0.25f);
  EXPECT_FALSE(library_->SetVolume(1.5f));
  EXPECT_FALSE(library_->SetVolume(-0.1f));
  // A refused value leaves the last accepted volume in place.
  EXPECT_EQ(library_->GetVolume(), 0.25f);
}

TEST(SoundWithoutDevice, EveryStreamIsRefusedAndNothingBreaks) {
  // SDL has no driver of this name, so opening the output fails as it does on a machine without
  // sound.
  AudioDriver driver("no-such-driver");
  std::unique_ptr<plat::SoundLibrary> library = plat::MakeSoundLibrary();
  EXPECT_FALSE(library->Open());
  EXPECT_FALSE(library->GetLastError().empty());
  const std::string tone = plat::MakeWavTone(100, 440);
  EXPECT_EQ(library->CreateStream(tone.data(), tone.size()), 0u);
  // 1 is the number the first stream would have had, but none was made.
  EXPECT_FALSE(library->Play(1, false));
  EXPECT_EQ(library->GetActivity(1), SoundActivity::kStopped);
  // Open failed, so there is no output to release and Close returns at once.
  library->Close();

  int error = 0;
  // The MIDI stream needs an output as well, and it gives its reason through the error argument.
  EXPECT_EQ(plat::OpenMidiStream(nullptr, nullptr, &error), nullptr);
  EXPECT_EQ(error, plat::MMSYSERR_BADDEVICEID);
}

}  // namespace

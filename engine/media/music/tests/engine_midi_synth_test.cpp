// test-label: library-workers
// MIDI music played through the synthesizer (fluidsynth with the General MIDI sound font)
// under SDL's "disk" audio driver, which writes what the device would play to a file: the
// music is heard, and as loud as the skin's sounds at the same master volume. The sound
// library holds the output open meanwhile, as the music module's does (the player's end
// reopens its stream, which alone would reopen the device).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

#include "engine/media/music/midi_player.h"
#include "engine/tests/support/midi_builder.h"
#include "platform/sound/sound_library.h"
#include "platform/sound/wav_tone.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

// Piano, C E G and the chord: 96 ticks a quarter at 500 000 us, so 48 ticks are 250 ms.
const std::string kTune = midi::File(
    0, 96,
    {midi::Track({midi::Tempo(0, 500000), midi::Program(0, 0, 0), midi::NoteOn(0, 0, 60),
                  midi::NoteOff(48, 0, 60), midi::NoteOn(0, 0, 64), midi::NoteOff(48, 0, 64),
                  midi::NoteOn(0, 0, 67), midi::NoteOff(48, 0, 67), midi::NoteOn(0, 0, 60),
                  midi::NoteOn(0, 0, 64), midi::NoteOn(0, 0, 67), midi::NoteOff(48, 0, 60),
                  midi::NoteOff(0, 0, 64), midi::NoteOff(0, 0, 67), midi::EndOfTrack()})});

// What the device plays (16-bit stereo) while play runs on the open library at the master
// volume; the output closes afterwards, which finishes the file.
std::string Render(float volume, const std::function<void(plat::SoundLibrary&)>& play) {
  testsupport::TempProgramDir dir;
  const std::string device_file = dir.Path("device.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device_file.c_str(), 1);
  {
    const std::unique_ptr<plat::SoundLibrary> library = plat::MakeSoundLibrary();
    EXPECT_TRUE(library->Open()) << library->GetLastError();
    EXPECT_TRUE(library->SetVolume(volume));
    play(*library);
  }
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  return dir.Read("device.raw");
}

std::string RenderTune(float volume) {
  return Render(volume, [](plat::SoundLibrary&) {
    CMidiPlayer player;
    ASSERT_EQ(player.Load(midi::Block(kTune), static_cast<uint32_t>(kTune.size()), plat::kNoWindow),
              1);
    ASSERT_EQ(player.Play(0), 1);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return player.IsPlaying() == 0; }, 20s));
  });
}

// The tone the skins' sounds are made of.
std::string RenderTone(float volume) {
  return Render(volume, [](plat::SoundLibrary& library) {
    const std::string tone = plat::MakeWavTone(400, 440);
    const plat::SoundStream stream = library.CreateStream(tone.data(), tone.size());
    ASSERT_NE(stream, 0u) << library.GetLastError();
    ASSERT_TRUE(library.Play(stream, false));
    EXPECT_TRUE(testsupport::WaitUntil(
        [&] { return library.GetActivity(stream) == plat::SoundActivity::kStopped; }, 20s));
  });
}

// The loudest 16-bit sample of the file.
int Peak(const std::string& samples) {
  int peak = 0;
  for (size_t at = 0; at + 1 < samples.size(); at += 2) {
    int16_t sample;
    std::memcpy(&sample, samples.data() + at, 2);
    peak = std::max(peak, std::abs(int{sample}));
  }
  return peak;
}

double Dbfs(int peak) { return 20 * std::log10(std::max(peak, 1) / 32768.0); }

TEST(MidiSynth, ASecondOfMusicThroughTheSynthesizerIsNotSilent) {
  const std::string samples = RenderTune(1.0f);
  EXPECT_GE(samples.size(), 44100u * 4);  // a second of 16-bit stereo at least
  EXPECT_GT(Peak(samples), 1000);
}

TEST(MidiSynth, MusicPeaksWithTheSkinSoundsAtEveryMasterVolume) {
  for (float volume : {1.0f, 0.5f}) {
    SCOPED_TRACE(volume);
    const double music = Dbfs(Peak(RenderTune(volume)));
    const double tone = Dbfs(Peak(RenderTone(volume)));
    EXPECT_NEAR(music, tone, 3.0) << "peaks in dBFS";
  }
}

}  // namespace

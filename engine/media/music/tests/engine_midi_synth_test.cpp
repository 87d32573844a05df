// test-label: library-workers
// A second of MIDI music played through the synthesizer (fluidsynth with the General MIDI
// sound font) under SDL's "disk" audio driver, which writes what the device would play to a
// file: the music is heard. The sound library holds the output open meanwhile, as the music
// module's does (the player's end reopens its stream, which alone would reopen the device).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/media/music/midi_player.h"
#include "engine/tests/support/midi_builder.h"
#include "platform/sound/sound_library.h"
#include "platform/tests/support/temp_program_dir.h"
#include "platform/tests/support/wait_until.h"

namespace {

using namespace std::chrono_literals;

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

TEST(MidiSynth, ASecondOfMusicThroughTheSynthesizerIsNotSilent) {
  testsupport::TempProgramDir dir;
  const std::string device_file = dir.Path("device.raw").string();
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", device_file.c_str(), 1);
  // Piano, C E G and the chord: 96 ticks a quarter at 500 000 us, so 48 ticks are 250 ms.
  const std::string file = midi::File(
      0, 96,
      {midi::Track({midi::Tempo(0, 500000), midi::Program(0, 0, 0), midi::NoteOn(0, 0, 60),
                    midi::NoteOff(48, 0, 60), midi::NoteOn(0, 0, 64), midi::NoteOff(48, 0, 64),
                    midi::NoteOn(0, 0, 67), midi::NoteOff(48, 0, 67), midi::NoteOn(0, 0, 60),
                    midi::NoteOn(0, 0, 64), midi::NoteOn(0, 0, 67), midi::NoteOff(48, 0, 60),
                    midi::NoteOff(0, 0, 64), midi::NoteOff(0, 0, 67), midi::EndOfTrack()})});
  {
    const std::unique_ptr<plat::SoundLibrary> library = plat::MakeSoundLibrary();
    ASSERT_TRUE(library->Open()) << library->GetLastError();
    CMidiPlayer player;
    ASSERT_EQ(player.Load(midi::Block(file), static_cast<uint32_t>(file.size()), plat::kNoWindow),
              1);
    ASSERT_EQ(player.Play(0), 1);
    EXPECT_TRUE(testsupport::WaitUntil([&] { return player.IsPlaying() == 0; }, 20s));
  }  // the last to let go of the output closes the device, which finishes the file
  unsetenv("SDL_DISKAUDIOFILE");
  unsetenv("SDL_AUDIODRIVER");
  const std::string samples = dir.Read("device.raw");
  EXPECT_GE(samples.size(), 44100u * 4);  // a second of 16-bit stereo at least
  EXPECT_GT(Peak(samples), 1000);
}

}  // namespace

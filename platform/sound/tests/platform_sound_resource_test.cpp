// test-label: library-workers
// The program's own sound resources and the one-at-a-time WAVE player, on SDL's dummy audio
// driver and without any device: every resource is a short mono PCM WAVE file, a new sound
// stops the last, and nothing plays (0) for an unknown resource, bad data or no device.
#include "platform/sound/sound_resource.h"

#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "platform/sound/wav_tone.h"
#include "platform/sound/wave_player.h"

namespace {

constexpr int kFirstSound = 29010;
constexpr int kLastSound = 29015;

uint32_t Word(std::span<const uint8_t> bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}

TEST(SoundResources, EachIsAShortDistinctPcmWaveFile) {
  std::vector<std::span<const uint8_t>> seen;
  for (int id = kFirstSound; id <= kLastSound; ++id) {
    SCOPED_TRACE(id);
    const std::span<const uint8_t> wav = plat::FindSoundResource(id);
    ASSERT_GE(wav.size(), 44u);
    EXPECT_EQ(std::memcmp(wav.data(), "RIFF", 4), 0);
    EXPECT_EQ(Word(wav, 4, 4), wav.size() - 8);
    EXPECT_EQ(std::memcmp(wav.data() + 8, "WAVEfmt ", 8), 0);
    EXPECT_EQ(Word(wav, 20, 2), 1u);  // PCM
    const uint32_t channels = Word(wav, 22, 2);
    const uint32_t rate = Word(wav, 24, 4);
    const uint32_t bits = Word(wav, 34, 2);
    EXPECT_EQ(std::memcmp(wav.data() + 36, "data", 4), 0);
    const uint32_t data = Word(wav, 40, 4);
    EXPECT_EQ(data, wav.size() - 44);
    ASSERT_GT(channels * rate * bits, 0u);
    const uint32_t ms = data * 8000ull / (channels * rate * bits);
    EXPECT_GE(ms, 100u);
    EXPECT_LE(ms, 300u);
    for (const std::span<const uint8_t> other : seen) {
      EXPECT_FALSE(std::ranges::equal(other, wav)) << "the same as another";
    }
    seen.push_back(wav);
  }
  for (const int id : {0, -1, kFirstSound - 1, kLastSound + 1}) {
    EXPECT_TRUE(plat::FindSoundResource(id).empty()) << id;
  }
}

// SDL reads the driver when the output opens; the player lets the output go afterwards, so
// the next test opens it again with its own driver.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) { setenv("SDL_AUDIODRIVER", name, 1); }
  ~AudioDriver() {
    plat::PlayWaveMemory(nullptr, 0);
    unsetenv("SDL_AUDIODRIVER");
  }
};

TEST(SoundResourcePlayer, PlaysEveryResourceOnADevice) {
  const AudioDriver driver("dummy");
  for (int id = kFirstSound; id <= kLastSound; ++id) {
    EXPECT_NE(plat::PlaySoundResource(id, plat::SND_ASYNC), 0) << id;
  }
  EXPECT_EQ(Mix_Playing(-1), 1) << "each new sound stops the one before";
  EXPECT_EQ(plat::PlaySoundResource(kLastSound + 1, plat::SND_ASYNC), 0);
  EXPECT_EQ(Mix_Playing(-1), 1) << "an unknown resource leaves the sound playing";
}

TEST(SoundResourcePlayer, NoStopLeavesAPlayingSoundAndNoDataStopsIt) {
  const AudioDriver driver("dummy");
  const std::string long_tone = plat::MakeWavTone(5000, 440);
  ASSERT_NE(plat::PlayWaveMemory(long_tone.data(), long_tone.size()), 0);
  EXPECT_EQ(plat::PlaySoundResource(kFirstSound, plat::SND_ASYNC | plat::SND_NOSTOP), 0);
  EXPECT_EQ(Mix_Playing(-1), 1);
  EXPECT_EQ(plat::PlayWaveMemory(nullptr, 0), 0);
  EXPECT_EQ(plat::PlaySoundResource(kFirstSound, plat::SND_ASYNC | plat::SND_NOSTOP), 1);
}

TEST(SoundResourcePlayer, DataThatIsNoWaveFilePlaysNothing) {
  const AudioDriver driver("dummy");
  const std::string not_wave = "RIFF\x10\0\0\0AVI LIST and more";
  const std::string garbage(64, 'x');
  const std::string truncated = plat::MakeWavTone(100, 440).substr(0, 30);
  for (const std::string* data : {&not_wave, &garbage, &truncated}) {
    EXPECT_EQ(plat::PlayWaveMemory(data->data(), data->size()), 0);
  }
  EXPECT_EQ(plat::PlayWaveMemory(garbage.data(), 0), 0);
}

TEST(SoundResourcePlayer, WithoutADeviceNothingPlays) {
  const AudioDriver driver("no-such-driver");
  EXPECT_EQ(plat::PlaySoundResource(kFirstSound, plat::SND_ASYNC), 0);
  const std::string tone = plat::MakeWavTone(100, 440);
  EXPECT_EQ(plat::PlayWaveMemory(tone.data(), tone.size()), 0);
}

}  // namespace

#include "platform/sound/audio_output.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/sound/midi_stream_core.h"

namespace plat::audio {
namespace {

constexpr int kChunkFrames = 1024;  // frames SDL asks for at a time
constexpr int kSliceFrames = 64;    // synthesized between two runs of the MIDI clocks
// fluidsynth's own gain (0.2) leaves a General MIDI piano chord at velocity 100 some 19 dB
// under the skins' sounds (tones at half of full scale); at this gain the two peak alike.
constexpr double kSynthGain = 1.6;

// Sound fonts tried after the one fluidsynth was built to use.
constexpr const char* kSoundFonts[] = {
    "/usr/share/sounds/sf2/default-GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
};

struct Output {
  std::mutex mutex;  // everything but what the audio thread reads
  int users = 0;
  std::vector<int> free_channels;
  int channel_count = 0;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;

  std::mutex render_mutex;  // what the audio thread reads
  std::vector<MidiStreamCore*> clocks;
  fluid_synth_t* render_synth = nullptr;
  uint64_t rendered_frames = 0;
  std::atomic<int> master_volume{MIX_MAX_VOLUME};  // the mixer's scale
};

Output& TheOutput() {
  static Output output;
  return output;
}

uint64_t FramesToUs(uint64_t frames) { return frames * 1000000 / kRate; }

// The music hook: synthesizes the MIDI streams' sound into the silent buffer, slice by slice,
// running their clocks before each slice. The mixer adds its channels afterwards.
void RenderMidi(void* /*unused*/, Uint8* stream, int length) {
  Output& out = TheOutput();
  std::lock_guard lock(out.render_mutex);
  if (out.render_synth == nullptr || out.clocks.empty()) return;
  auto* samples = reinterpret_cast<int16_t*>(stream);
  const int frames = length / static_cast<int>(kChannels * sizeof(int16_t));
  for (int done = 0; done < frames; done += kSliceFrames) {
    const int count = std::min(kSliceFrames, frames - done);
    const uint64_t before = FramesToUs(out.rendered_frames);
    out.rendered_frames += count;
    const uint64_t us = FramesToUs(out.rendered_frames) - before;
    for (MidiStreamCore* clock : out.clocks) clock->Advance(us);
    fluid_synth_write_s16(out.render_synth, count, samples, done * kChannels, kChannels, samples,
                          done * kChannels + 1, kChannels);
  }
  // The mixer scales its channels by the master volume, but not the music it is handed.
  const int volume = out.master_volume.load(std::memory_order_relaxed);
  if (volume == MIX_MAX_VOLUME) return;
  for (int i = 0; i < frames * kChannels; ++i) {
    samples[i] = static_cast<int16_t>(samples[i] * volume / MIX_MAX_VOLUME);
  }
}

fluid_synth_t* MakeSynth(Output& out, std::string* error) {
  // Warnings and notes of the synthesizer would only clutter the standard error.
  fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
  fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
  fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
  out.settings = new_fluid_settings();
  if (out.settings == nullptr) {
    *error = "fluidsynth: no settings";
    return nullptr;
  }
  fluid_settings_setnum(out.settings, "synth.sample-rate", kRate);
  fluid_settings_setnum(out.settings, "synth.gain", kSynthGain);
  fluid_synth_t* synth = new_fluid_synth(out.settings);
  if (synth == nullptr) {
    *error = "fluidsynth: no synthesizer";
    delete_fluid_settings(out.settings);
    out.settings = nullptr;
    return nullptr;
  }
  std::vector<std::string> fonts;
  char* built_in = nullptr;
  if (fluid_settings_dupstr(out.settings, "synth.default-soundfont", &built_in) == FLUID_OK &&
      built_in != nullptr) {
    fonts.emplace_back(built_in);
    fluid_free(built_in);
  }
  fonts.insert(fonts.end(), std::begin(kSoundFonts), std::end(kSoundFonts));
  for (const std::string& font : fonts) {
    if (fluid_synth_sfload(synth, font.c_str(), 1) != FLUID_FAILED) return synth;
  }
  *error = "fluidsynth: no General MIDI sound font";
  delete_fluid_synth(synth);
  delete_fluid_settings(out.settings);
  out.settings = nullptr;
  return nullptr;
}

void Close(Output& out) {
  Mix_HookMusic(nullptr, nullptr);
  Mix_CloseAudio();
  {
    std::lock_guard lock(out.render_mutex);
    out.render_synth = nullptr;
    out.rendered_frames = 0;
  }
  if (out.synth != nullptr) delete_fluid_synth(out.synth);
  if (out.settings != nullptr) delete_fluid_settings(out.settings);
  out.synth = nullptr;
  out.settings = nullptr;
  out.free_channels.clear();
  out.channel_count = 0;
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace

bool AcquireOutput(std::string* error) {
  Output& out = TheOutput();
  std::lock_guard lock(out.mutex);
  if (out.users == 0) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      *error = SDL_GetError();
      return false;
    }
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    // The format is fixed, so the music hook always gets 16-bit stereo at kRate.
    if (Mix_OpenAudioDevice(kRate, AUDIO_S16SYS, kChannels, kChunkFrames, nullptr, 0) != 0) {
      *error = SDL_GetError();
      Mix_Quit();
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return false;
    }
    Mix_AllocateChannels(0);
    Mix_HookMusic(&RenderMidi, nullptr);
    // SDL_mixer notes a pause as the tick count it began at, 0 meaning none: a pause in SDL's
    // first millisecond would not hold.
    while (SDL_GetTicks() == 0) SDL_Delay(1);
  }
  ++out.users;
  return true;
}

void ReleaseOutput() {
  Output& out = TheOutput();
  std::lock_guard lock(out.mutex);
  if (out.users == 0) return;
  if (--out.users == 0) Close(out);
}

void SetMasterVolume(float volume) {
  const int scaled = static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  TheOutput().master_volume.store(scaled, std::memory_order_relaxed);
  Mix_MasterVolume(scaled);
}

int TakeChannel() {
  Output& out = TheOutput();
  std::lock_guard lock(out.mutex);
  if (!out.free_channels.empty()) {
    const int channel = out.free_channels.back();
    out.free_channels.pop_back();
    return channel;
  }
  Mix_AllocateChannels(out.channel_count + 1);
  return out.channel_count++;
}

void GiveChannel(int channel) {
  Output& out = TheOutput();
  std::lock_guard lock(out.mutex);
  if (channel >= 0 && channel < out.channel_count) out.free_channels.push_back(channel);
}

fluid_synth_t* GetSynth(std::string* error) {
  Output& out = TheOutput();
  std::lock_guard lock(out.mutex);
  if (out.synth == nullptr) {
    out.synth = MakeSynth(out, error);
    std::lock_guard render(out.render_mutex);
    out.render_synth = out.synth;
  }
  return out.synth;
}

void AddMidiClock(MidiStreamCore* stream) {
  Output& out = TheOutput();
  std::lock_guard lock(out.render_mutex);
  out.clocks.push_back(stream);
}

void RemoveMidiClock(MidiStreamCore* stream) {
  Output& out = TheOutput();
  std::lock_guard lock(out.render_mutex);
  std::erase(out.clocks, stream);
}

}  // namespace plat::audio

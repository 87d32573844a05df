#include "platform/sound/wave_player.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>

#include "platform/sound/sound_library.h"

namespace plat {
namespace {

struct WavePlayer {
  std::mutex mutex;
  std::unique_ptr<SoundLibrary> library;  // open while it holds the output
  SoundStream last = 0;
  bool closes_at_exit = false;
};

// Never destroyed: the output it holds is let go at exit, before the output's own state goes.
WavePlayer& ThePlayer() {
  static WavePlayer* const player = new WavePlayer;
  return *player;
}

void LetGo(WavePlayer& player) {
  player.library.reset();
  player.last = 0;
}

void LetGoAtExit() {
  WavePlayer& player = ThePlayer();
  std::lock_guard lock(player.mutex);
  LetGo(player);
}

bool IsWave(const void* data, size_t length) {
  const auto* bytes = static_cast<const char*>(data);
  return length >= 12 && std::memcmp(bytes, "RIFF", 4) == 0 &&
         std::memcmp(bytes + 8, "WAVE", 4) == 0;
}

}  // namespace

int PlayWaveMemory(const void* wav, size_t length, unsigned flags) {
  WavePlayer& player = ThePlayer();
  std::lock_guard lock(player.mutex);
  if (wav == nullptr || length == 0) {
    LetGo(player);
    return 0;
  }
  if (player.library && (flags & SND_NOSTOP) != 0 &&
      player.library->GetActivity(player.last) == SoundActivity::kPlaying) {
    return 0;
  }
  if (!IsWave(wav, length)) return 0;
  if (!player.library) {
    std::unique_ptr<SoundLibrary> library = MakeSoundLibrary();
    if (!library->Open()) return 0;
    player.library = std::move(library);
    // Registered once the output exists, so it runs before the output's state is destroyed.
    if (!player.closes_at_exit) player.closes_at_exit = std::atexit(&LetGoAtExit) == 0;
  }
  player.library->FreeStream(player.last);
  player.last = player.library->CreateStream(wav, length);
  return player.last != 0 && player.library->Play(player.last, true) ? 1 : 0;
}

}  // namespace plat

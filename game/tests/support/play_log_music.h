// The music module as the game's tests load it: a sound library without a device, and a
// module that logs the sounds it is asked to play while it is not muted.
#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/media/music/music_module.h"
#include "platform/sound/sound_library.h"

namespace gametest {

// A sound library without a device: every stream is refused.
class SilentSoundLibrary : public plat::SoundLibrary {
 public:
  bool Open() override { return false; }
  void Close() override {}
  plat::SoundStream CreateStream(const void*, size_t) override { return 0; }
  bool Play(plat::SoundStream, bool) override { return false; }
  bool Pause(plat::SoundStream) override { return false; }
  bool Stop(plat::SoundStream) override { return false; }
  plat::SoundActivity GetActivity(plat::SoundStream) override {
    return plat::SoundActivity::kStopped;
  }
  bool FreeStream(plat::SoundStream) override { return false; }
  bool SetVolume(float) override { return false; }
  float GetVolume() override { return 0; }
  std::string GetLastError() const override { return "none"; }
};

// The names of the sounds played, in order; a muted module plays nothing and logs nothing.
class PlayLogMusic : public CMusicModule {
 public:
  PlayLogMusic() : CMusicModule(std::make_unique<SilentSoundLibrary>(), MidiPlayerOptions{}) {}
  uint32_t PlayByName(std::string_view name, int loops, const ObjectMessage* notify) override {
    if (IsMuted() == 0) played.emplace_back(name);
    return CMusicModule::PlayByName(name, loops, notify);
  }
  int Count(std::string_view name) const {
    return static_cast<int>(std::count(played.begin(), played.end(), name));
  }

  std::vector<std::string> played;
};

}  // namespace gametest

// The sound library over SDL2_mixer: a stream is a chunk decoded in full when it is made,
// with a mixer channel of its own.
#include <SDL_mixer.h>

#include <algorithm>
#include <climits>
#include <map>

#include "platform/sound/audio_output.h"
#include "platform/sound/sound_library.h"

namespace plat {
namespace {

// An entry is in streams_ only while the output is open, since CreateStream refuses when closed
// and Close empties the map. The methods that look a handle up therefore need no open_ check of
// their own.
class MixerSoundLibrary final : public SoundLibrary {
 public:
  ~MixerSoundLibrary() override { Close(); }

  bool Open() override {
    if (open_) return true;
    // On failure open_ stays false, so a later Close does not release an output that was not
    // acquired.
    if (!audio::AcquireOutput(&error_)) return false;
    open_ = true;
    // A volume set before opening was only stored. This has to follow open_ = true, because
    // ApplyVolume does nothing while closed.
    ApplyVolume();
    return true;
  }

  void Close() override {
    if (!open_) return;
    // The channels and chunks go back while the output is still held, so the release comes last.
    for (auto& [handle, stream] : streams_) Free(stream);
    streams_.clear();
    audio::ReleaseOutput();
    open_ = false;
  }

  SoundStream CreateStream(const void* data, size_t length) override {
    // SDL_RWFromConstMem takes the size as an int, hence the INT_MAX limit. A refusal here leaves
    // error_ as it was.
    if (!open_ || data == nullptr || length == 0 || length > INT_MAX) return 0;
    SDL_RWops* source = SDL_RWFromConstMem(data, static_cast<int>(length));
    // The 1 makes the mixer close source itself, also when decoding fails.
    Mix_Chunk* chunk = source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (chunk == nullptr) {
      error_ = Mix_GetError();
      return 0;
    }
    // When the counter wraps from 4294967295 to 0 it steps on to 1, because 0 means no stream.
    if (++last_handle_ == 0) ++last_handle_;
    streams_[last_handle_] = Stream{chunk, audio::TakeChannel()};
    return last_handle_;
  }

  bool Play(SoundStream handle, bool restart) override {
    const Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    // Mix_Playing is also nonzero for a paused channel, so this branch covers both playing and
    // paused. A stream that has ended falls through and starts again.
    if (!restart && Mix_Playing(stream->channel)) {
      Mix_Resume(stream->channel);
      return true;
    }
    if (Mix_PlayChannel(stream->channel, stream->chunk, 0) < 0) return false;
    Mix_Resume(stream->channel);
    return true;
  }

  bool Pause(SoundStream handle) override {
    const Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    Mix_Pause(stream->channel);
    return true;
  }

  bool Stop(SoundStream handle) override {
    const Stream* stream = Find(handle);
    if (stream == nullptr) return false;
    Mix_HaltChannel(stream->channel);
    return true;
  }

  SoundActivity GetActivity(SoundStream handle) override {
    const Stream* stream = Find(handle);
    // Mix_Playing is asked first because Mix_Paused can still report a channel that was halted
    // while paused.
    if (stream == nullptr || !Mix_Playing(stream->channel)) return SoundActivity::kStopped;
    return Mix_Paused(stream->channel) ? SoundActivity::kPaused : SoundActivity::kPlaying;
  }

  bool FreeStream(SoundStream handle) override {
    const auto it = streams_.find(handle);
    if (it == streams_.end()) return false;
    Free(it->second);
    streams_.erase(it);
    return true;
  }

  bool SetVolume(float volume) override {
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(volume >= 0.0f && volume <= 1.0f)) return false;
    volume_ = volume;
    ApplyVolume();
    return true;
  }

  float GetVolume() override { return volume_; }
  std::string GetLastError() const override { return error_; }

 private:
  struct Stream {
    Mix_Chunk* chunk;
    int channel;
  };

  const Stream* Find(SoundStream handle) const {
    const auto it = streams_.find(handle);
    return it != streams_.end() ? &it->second : nullptr;
  }

  static void Free(const Stream& stream) {
    // The channel must stop before its chunk is freed, and it is given back only when nothing
    // plays on it any more.
    Mix_HaltChannel(stream.channel);
    Mix_FreeChunk(stream.chunk);
    audio::GiveChannel(stream.channel);
  }

  void ApplyVolume() {
    if (open_) audio::SetMasterVolume(volume_);
  }

  bool open_ = false;
  std::map<SoundStream, Stream> streams_;
  SoundStream last_handle_ = 0;
  float volume_ = 1.0f;
  std::string error_;
};

}  // namespace

std::unique_ptr<SoundLibrary> MakeSoundLibrary() { return std::make_unique<MixerSoundLibrary>(); }

}  // namespace plat

// The sound library the music module plays its sounds through: streams made from encoded
// files in memory (WAV, OGG, MP3), each playing on a channel of its own, so a stream plays
// once at a time, and the master volume. Without an output device the library still opens
// nothing, refuses every stream and answers every call harmlessly.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace plat {

using SoundStream = uint32_t;  // 0 is no stream; a freed stream's number is never reused

enum class SoundActivity {
  kStopped = 0,  // never played, stopped or played to its end
  kPlaying = 1,
  kPaused = 3,
};

class SoundLibrary {
 public:
  virtual ~SoundLibrary() = default;

  // Opens the output device and starts it; false, with the reason in GetLastError, when no
  // device opens.
  virtual bool Open() = 0;
  // Stops the output and frees every stream.
  virtual void Close() = 0;
  // A stream that plays the file; the library keeps what it needs of the bytes. 0 when the
  // data is not a sound it decodes, or without a device.
  virtual SoundStream CreateStream(const void* data, size_t length) = 0;
  // Starts the stream, or resumes it when paused; a stream that plays goes on, one that ended
  // starts again from the beginning. With restart it starts from the beginning in any case.
  virtual bool Play(SoundStream stream, bool restart) = 0;
  virtual bool Pause(SoundStream stream) = 0;
  virtual bool Stop(SoundStream stream) = 0;
  // kStopped for a stream that does not exist.
  virtual SoundActivity GetActivity(SoundStream stream) = 0;
  virtual bool FreeStream(SoundStream stream) = 0;
  // The master volume, 0 to 1.
  virtual bool SetVolume(float volume) = 0;
  virtual float GetVolume() = 0;
  virtual std::string GetLastError() const = 0;
};

// The library over SDL2_mixer, sharing the process's sound output with the MIDI streams.
std::unique_ptr<SoundLibrary> MakeSoundLibrary();

}  // namespace plat

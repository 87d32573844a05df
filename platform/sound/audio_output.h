// The process's one sound output: SDL's audio device opened through SDL_mixer, shared by the
// sound libraries (their mixer channels) and the MIDI streams (the synthesizer, rendered into
// the output before the channels are mixed in). Every user holds the output open; the last
// one to let go closes it, so the next open picks SDL's audio driver again.
#pragma once

#include <fluidsynth.h>

#include <string>

namespace plat {

class MidiStreamCore;

namespace audio {

inline constexpr int kRate = 44100;
inline constexpr int kChannels = 2;  // 16-bit stereo, in the machine's byte order

// Opens the output for one more user; false, with SDL's reason, when no device opens.
bool AcquireOutput(std::string* error);
void ReleaseOutput();

// The master volume, 0 to 1, of all the output plays: the mixer's channels and the
// synthesized music alike. It outlasts the output's closing.
void SetMasterVolume(float volume);

// A mixer channel of its own for a new stream, and back. Only while the output is held.
int TakeChannel();
void GiveChannel(int channel);

// The synthesizer with the General MIDI sound font, made on first use and kept while the
// output is open; null, with the reason, when it cannot be made. Only while the output is held.
fluid_synth_t* GetSynth(std::string* error);

// The output runs the stream's clock before each slice of synthesized sound it renders, on
// the audio thread. Once RemoveMidiClock answers, the stream is no longer advanced.
void AddMidiClock(MidiStreamCore* stream);
void RemoveMidiClock(MidiStreamCore* stream);

}  // namespace audio
}  // namespace plat

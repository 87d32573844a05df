// The synthesizer's MIDI stream: short messages go to the output's fluidsynth synthesizer,
// whose sound the output mixes in; the output's audio thread runs the stream's clock.
#include <fluidsynth.h>

#include <string>

#include "platform/sound/audio_output.h"
#include "platform/sound/midi_stream_core.h"

namespace plat {
namespace {

class FluidSink final : public MidiSink {
 public:
  explicit FluidSink(fluid_synth_t* synth) : synth_(synth) {}

  void Play(uint64_t /*at_us*/, uint32_t message) override {
    const int status = message & 0xFF;
    const int channel = status & 0x0F;
    const int data1 = (message >> 8) & 0x7F;
    const int data2 = (message >> 16) & 0x7F;
    switch (status & 0xF0) {
      case 0x80:
        fluid_synth_noteoff(synth_, channel, data1);
        break;
      case 0x90:
        if (data2 == 0) {
          fluid_synth_noteoff(synth_, channel, data1);
        } else {
          fluid_synth_noteon(synth_, channel, data1, data2);
        }
        break;
      case 0xA0:
        fluid_synth_key_pressure(synth_, channel, data1, data2);
        break;
      case 0xB0:
        fluid_synth_cc(synth_, channel, data1, data2);
        break;
      case 0xC0:
        fluid_synth_program_change(synth_, channel, data1);
        break;
      case 0xD0:
        fluid_synth_channel_pressure(synth_, channel, data1);
        break;
      case 0xE0:
        fluid_synth_pitch_bend(synth_, channel, data1 | (data2 << 7));
        break;
      default:  // not a channel message
        break;
    }
  }

  void Silence() override { fluid_synth_all_sounds_off(synth_, -1); }

 private:
  fluid_synth_t* synth_;
};

// Bases in the order they must come to life: the output hold, then the sink, then the stream.
struct OutputHold {
  ~OutputHold() { audio::ReleaseOutput(); }
};

struct FluidSinkHolder {
  explicit FluidSinkHolder(fluid_synth_t* synth) : sink(synth) {}
  FluidSink sink;
};

class FluidMidiStream final : private OutputHold, private FluidSinkHolder, public MidiStreamCore {
 public:
  FluidMidiStream(fluid_synth_t* synth, MidiStreamProc proc, void* instance)
      : FluidSinkHolder(synth), MidiStreamCore(sink, proc, instance) {
    fluid_synth_system_reset(synth);
    audio::AddMidiClock(this);
  }
  ~FluidMidiStream() override {
    audio::RemoveMidiClock(this);
    sink.Silence();
  }
};

}  // namespace

std::unique_ptr<MidiStream> OpenMidiStream(MidiStreamProc proc, void* instance, int* error) {
  std::string reason;
  if (!audio::AcquireOutput(&reason)) {
    if (error != nullptr) *error = MMSYSERR_BADDEVICEID;
    return nullptr;
  }
  fluid_synth_t* synth = audio::GetSynth(&reason);
  if (synth == nullptr) {
    audio::ReleaseOutput();
    if (error != nullptr) *error = MMSYSERR_NODRIVER;
    return nullptr;
  }
  return std::make_unique<FluidMidiStream>(synth, proc, instance);
}

}  // namespace plat

// "MusicModule" (module 1004): plays the skin's sounds by name through the sound library and
// MIDI music (".mid", ".midi") through the MIDI player. A sound's bytes come from
// "ResourceModule" by the key of its title and ".sound" on its first play; the module keeps a
// stream for it until it is unloaded. Every play carries a loop count and an optional notify
// message, posted to "ObjectModule" (MODMSG_OBJ_SOUND_FINISHED) once: when its last loop has
// ended, or when it is stopped.
//
// Channels are stream numbers of the sound library; channel 0 is the MIDI player. Without a
// sound device the module still loads: every stream is refused and nothing plays.
#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string_view>

#include "engine/core/entity/object_message.h"
#include "engine/core/gamecore/engine_module.h"
#include "engine/core/gamecore/message_table.h"
#include "engine/media/music/midi_player.h"
#include "engine/media/reskey/res_key.h"
#include "platform/sound/sound_library.h"

class CMusicModule : public CEngineModule {
 public:
  static constexpr const char* kName = "MusicModule";
  static constexpr uint32_t kTickInterval = 100;  // ms between two looks at the playing sounds
  static constexpr int kMaxQueueLength = 8096;

  // The sound library over SDL2_mixer, MIDI on the synthesizer.
  CMusicModule();
  CMusicModule(std::unique_ptr<plat::SoundLibrary> library, MidiPlayerOptions midi);
  ~CMusicModule() override;

  // CEngineModule. Init needs "ResourceModule"; without a sound device it logs so and goes on.
  int Init() override;
  void Shutdown() override;
  // Counts the loops of the sounds that ended since the last tick.
  void Update() override;
  int GetId() const override { return MODULE_ID_MUSIC; }
  const char* GetName() const override { return kName; }
  // The module takes no messages: answers 1 to every one.
  int OnMessage(int type, intptr_t param, intptr_t extra) override;
  int GetMaxQueueLength() const override { return kMaxQueueLength; }
  static const MessageTable<CMusicModule>& GetMessageTable();

  // While muted, PlayByName and UnloadByName do nothing; what plays goes on.
  virtual void SetMuted(int muted);
  // Loops: 1 plays once, n n times, 0 or less until stopped. Answers the channel, or 0 (also
  // for MIDI music, which plays on channel 0).
  virtual uint32_t PlayByKey(uint32_t key0, uint32_t key1, uint32_t key2, int loops,
                             const ObjectMessage* notify);
  // Only the name's title counts: "sounds\\Snd_HitCard.wav" plays "Snd_HitCard".
  virtual uint32_t PlayByName(std::string_view name, int loops, const ObjectMessage* notify);
  virtual int SetVolume(float volume);
  virtual float GetVolume();
  // Frees the sound of the name, or the MIDI player when it holds that name's music.
  virtual int UnloadByName(std::string_view name);
  virtual int Pause(uint32_t channel);
  // Posts the notice of every play of the channel and stops it.
  virtual int Stop(uint32_t channel);
  virtual int Resume(uint32_t channel, int restart);
  virtual int StopAll();
  // Nonzero while playing or paused.
  virtual int IsPlaying(uint32_t channel);
  // Makes the stream (or the MIDI player) of a key; 1 when it did.
  virtual int LoadByKey(const ResKey& key, uint32_t* channel);
  virtual uint32_t PlayChannel(uint32_t channel, int loops, const ObjectMessage* notify);
  // 1, or 0 without a MIDI player.
  virtual int PlayMidi(int loops, const ObjectMessage* notify);
  // Posts a copy of the message to "ObjectModule"; nothing for a message of type 0.
  virtual void OnSoundFinished(const ObjectMessage& notify);

  int IsMuted() const { return muted_ ? 1 : 0; }
  bool HasSoundDevice() const { return has_device_; }
  bool HasMidiPlayer() const { return midi_ != nullptr; }
  size_t GetPlayCount() const { return playing_.size(); }

 private:
  struct PlayingSound {
    uint32_t channel = 0;
    int loops_left = 0;
    ObjectMessage notify;  // all zero when none was given
  };
  struct Sound {
    plat::SoundStream stream = 0;
    std::unique_ptr<char[]> data;
  };

  static ResKey SoundKeyOf(std::string_view name);
  void StopSound(uint32_t channel);
  void Record(uint32_t channel, int loops, const ObjectMessage* notify);

  std::unique_ptr<plat::SoundLibrary> library_;
  const MidiPlayerOptions midi_options_;
  bool has_device_ = false;
  bool muted_ = false;
  std::map<ResKey, Sound, ResKeyOrder> sounds_;
  std::unique_ptr<CMidiPlayer> midi_;
  ResKey midi_key_;
  std::list<PlayingSound> playing_;  // in the order the plays started
};

/*
 * Starts sounds and music and follows each play until its loops are used up or it is stopped. A
 * name becomes a resource key, and the key finds a stream already made or has LoadByKey make one;
 * PlayChannel or PlayMidi then starts it and adds an entry to playing_. Update polls that list,
 * starts ended plays again while loops remain, and otherwise drops the entry and sends its notice.
 * Stop and StopAll take entries out early, with the same notice.
 */
#include "engine/media/music/music_module.h"

#include <string>
#include <vector>

#include "engine/core/objmod/module_messages.h"
#include "engine/core/util/engine_util.h"
#include "engine/media/resource/resource_module.h"

CMusicModule::CMusicModule() : CMusicModule(plat::MakeSoundLibrary(), MidiPlayerOptions{}) {}

CMusicModule::CMusicModule(std::unique_ptr<plat::SoundLibrary> library, MidiPlayerOptions midi)
    : library_(std::move(library)), midi_options_(std::move(midi)) {}

CMusicModule::~CMusicModule() = default;

int CMusicModule::Init() {
  if (dynamic_cast<CResourceModule*>(GetModule(MODULE_ID_RESOURCE)) == nullptr) return 0;
  has_device_ = library_->Open();
  if (!has_device_) {
    WriteGameLog("MusicModule: no sound device, sounds stay silent (%s)",
                 library_->GetLastError().c_str());
  }
  SetInterval(kTickInterval);
  return 1;
}

void CMusicModule::Shutdown() {
  // Closed before the map is cleared, because the streams were made over the bytes the map owns.
  library_->Close();
  sounds_.clear();
}

void CMusicModule::Update() {
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (IsPlaying(it->channel)) {
      ++it;
      continue;
    }
    // With loops 2, the first end leaves 1 and the sound starts again; the second leaves 0 and the
    // play is over. A count of 0 or less is not touched, so the sound restarts until stopped.
    if (it->loops_left > 0 && --it->loops_left == 0) {
      const ObjectMessage notify = it->notify;
      it = playing_.erase(it);
      OnSoundFinished(notify);
      continue;
    }
    Resume(it->channel, 1);
    ++it;
  }
}

void CMusicModule::SetMuted(int muted) { muted_ = muted != 0; }

ResKey CMusicModule::SoundKeyOf(std::string_view name) {
  return MakeResKey(GetFileTitle(name) + std::string(RES_CAT_SOUND));
}

uint32_t CMusicModule::PlayByName(std::string_view name, int loops, const ObjectMessage* notify) {
  // Muting acts on names only: PlayByKey does not look at it.
  if (muted_) return 0;
  const ResKey key = SoundKeyOf(name);
  return PlayByKey(key.part[0], key.part[1], key.part[2], loops, notify);
}

uint32_t CMusicModule::PlayByKey(uint32_t key0, uint32_t key1, uint32_t key2, int loops,
                                 const ObjectMessage* notify) {
  const ResKey key{{key0, key1, key2}};
  if (const auto it = sounds_.find(key); it != sounds_.end()) {
    return PlayChannel(it->second.stream, loops, notify);
  }
  uint32_t channel = 0;
  if (!LoadByKey(key, &channel)) return 0;
  // Success with channel 0 means the key held MIDI music, which does not enter sounds_.
  if (channel != 0) return PlayChannel(channel, loops, notify);
  PlayMidi(loops, notify);
  return 0;
}

int CMusicModule::LoadByKey(const ResKey& key, uint32_t* channel) {
  auto* resources = dynamic_cast<CResourceModule*>(GetModule(MODULE_ID_RESOURCE));
  if (resources == nullptr || !resources->Exists(key)) return 0;
  ResourceEntry* entry = resources->GetEntry(key);
  if (entry == nullptr) return 0;
  if (entry->extension_hash == HashExtension(".mid") ||
      entry->extension_hash == HashExtension(".midi")) {
    // Released first, so that the old player is gone before the new one is built; assignment alone
    // would have both alive for a moment.
    midi_.reset();
    midi_ = std::make_unique<CMidiPlayer>(midi_options_);
    midi_key_ = key;
    midi_->Load(std::move(entry->data), entry->length, plat::kNoWindow);
    *channel = 0;
    return 1;
  }
  const plat::SoundStream stream = library_->CreateStream(entry->data.get(), entry->length);
  // On refusal the entry still owns its bytes, as they move only after the stream exists.
  if (stream == 0) return 0;
  // The entry's block passes to the module, which keeps it while the stream lives.
  sounds_[key] = Sound{stream, std::move(entry->data)};
  *channel = stream;
  return 1;
}

uint32_t CMusicModule::PlayChannel(uint32_t channel, int loops, const ObjectMessage* notify) {
  library_->Play(channel, false);
  Record(channel, loops, notify);
  return channel;
}

int CMusicModule::PlayMidi(int loops, const ObjectMessage* notify) {
  if (midi_ == nullptr) return 0;
  // The player's own looping stays off: with it the music would not come to an end, and Update
  // could not count the loops.
  midi_->Play(0);
  Record(0, loops, notify);
  return 1;
}

void CMusicModule::Record(uint32_t channel, int loops, const ObjectMessage* notify) {
  playing_.push_back({channel, loops, notify != nullptr ? *notify : ObjectMessage{}});
}

int CMusicModule::Stop(uint32_t channel) {
  std::vector<ObjectMessage> notices;
  for (auto it = playing_.begin(); it != playing_.end();) {
    if (it->channel == channel) {
      notices.push_back(it->notify);
      it = playing_.erase(it);
    } else {
      ++it;
    }
  }
  // Sent after the walk, when the list holds no play of this channel and no iterator is in use.
  for (const ObjectMessage& notify : notices) OnSoundFinished(notify);
  StopSound(channel);
  return 1;
}

int CMusicModule::StopAll() {
  while (!playing_.empty()) {
    const PlayingSound first = playing_.front();
    StopSound(first.channel);
    playing_.pop_front();
    OnSoundFinished(first.notify);
  }
  return 1;
}

void CMusicModule::StopSound(uint32_t channel) {
  if (channel != 0) {
    library_->Stop(channel);
  } else if (midi_ != nullptr) {
    midi_->Stop(1);
  }
}

int CMusicModule::Pause(uint32_t channel) {
  if (channel != 0) return library_->Pause(channel) ? 1 : 0;
  if (midi_ == nullptr) return 0;
  midi_->Pause();
  return 1;
}

int CMusicModule::Resume(uint32_t channel, int restart) {
  if (channel != 0) return library_->Play(channel, restart != 0) ? 1 : 0;
  // restart has no effect on MIDI: the player's Play decides for itself, resuming when the music
  // is paused.
  return midi_ != nullptr ? midi_->Play(0) : 0;
}

int CMusicModule::IsPlaying(uint32_t channel) {
  // A paused sound must not look stopped here, or Update would take the pause for an end and start
  // it again.
  if (channel != 0) return library_->GetActivity(channel) != plat::SoundActivity::kStopped;
  return midi_ != nullptr ? midi_->IsPlaying() : 0;
}

int CMusicModule::UnloadByName(std::string_view name) {
  if (muted_) return 0;
  const ResKey key = SoundKeyOf(name);
  if (const auto it = sounds_.find(key); it != sounds_.end()) {
    library_->FreeStream(it->second.stream);
    sounds_.erase(it);
    return 1;
  }
  // Music is not kept in the map: the player answers for the name it plays.
  if (midi_ != nullptr && midi_key_ == key) {
    midi_.reset();
    return 1;
  }
  return 0;
}

int CMusicModule::SetVolume(float volume) { return library_->SetVolume(volume) ? 1 : 0; }

float CMusicModule::GetVolume() { return library_->GetVolume(); }

void CMusicModule::OnSoundFinished(const ObjectMessage& notify) {
  if (notify.type == 0) return;
  // Each notice gets its own heap copy, so callers may pass a local that ends at once, as StopAll
  // does.
  PostMessage(MODULE_ID_OBJECT, MODMSG_OBJ_SOUND_FINISHED,
              reinterpret_cast<intptr_t>(new ObjectMessage(notify)), 0);
}

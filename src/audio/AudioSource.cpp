/*
 * Turns a source's volume, mute and clip into voices of the world's AudioSystem and remembers
 * their ids: one in voice_ for Play, one per running one-shot in oneShots_. Changes of volume or
 * mute are pushed to these voices by Relevel, and disabling stops them.
 */
#include "audio/AudioSource.h"

#include <algorithm>

#include "engine/World.h"

namespace tdw::audio {

AudioSystem* AudioSource::System() const { return &AudioSystem::Of(world()); }

void AudioSource::SetVolume(float v) {
  volume_ = AudioSystem::ClampVolume(v);
  Relevel();
}

void AudioSource::SetMute(bool m) {
  mute_ = m;
  Relevel();
}

void AudioSource::Relevel() {
  if (!Owner()) return;
  // Looks the service up instead of calling System(), whose first use runs Init and may open a
  // device.
  AudioSystem* s = world().FindService<AudioSystem>();
  if (!s) return;
  if (voice_) s->SetVolume(voice_, Effective(1));
  for (const auto& o : oneShots_) s->SetVolume(o.voice, Effective(o.scale));
}

void AudioSource::Play() {
  if (!isActiveAndEnabled()) return;
  AudioSystem* s = System();
  // Stopped before the clip check, so Play without a clip still silences the old one.
  if (voice_) s->Stop(voice_);
  voice_ = 0;
  if (!clip) return;
  voice_ = loop ? s->PlayLoop(clip, Effective(1)) : s->PlayOneShot(clip, Effective(1));
}

void AudioSource::Stop() {
  AudioSystem* s = Owner() ? world().FindService<AudioSystem>() : nullptr;
  if (s) {
    if (voice_) s->Stop(voice_);
    for (const auto& o : oneShots_) s->Stop(o.voice);
  }
  voice_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() {
  if (!voice_) return false;
  if (System()->IsPlaying(voice_)) return true;
  voice_ = 0;
  return false;
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !isActiveAndEnabled()) return;
  AudioSystem* s = System();
  // Drops one-shots that are over, so the list does not grow with every sound played.
  oneShots_.erase(std::remove_if(oneShots_.begin(), oneShots_.end(),
                                 [&](const OneShot& o) { return !s->IsPlaying(o.voice); }),
                  oneShots_.end());
  float scale = AudioSystem::ClampVolume(volumeScale);
  VoiceId v = s->PlayOneShot(oneShot, Effective(scale));
  if (v) oneShots_.push_back({v, scale});
}

void AudioSource::Start() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace tdw::audio

/*
 * Sets up the audio sources when a manager wakes, then plays clips through them if the player's
 * settings allow it. Each manager registers as its world's singleton in Awake; a second one
 * destroys its own object and leaves live_ false, so its OnDestroy does not clear the first one's
 * registration. An effect asked for by name is looked up in a clip table and handed to the
 * overload that takes a clip. Interface sounds start from static calls that do nothing while no
 * manager is registered.
 */
#include "game/shell/AudioManager.h"

#include "engine/GameObject.h"
#include "engine/Random.h"
#include "game/common/DedicatedServer.h"
#include "game/common/SettingsSoundUI.h"

namespace tdw {

void AudioManager::Awake() {
  engine::World& w = world();
  const bool headless = w.isBatchMode() || !w.hasGraphicsDevice() || DedicatedServer::ActiveIn(w);
  if (headless || (Instance() && Instance() != this)) {
    w.Destroy(&gameObject());
    return;
  }
  live_ = true;
  w.SetSingleton<AudioManager>(this);
  w.DontDestroyOnLoad(&gameObject());
  for (const auto& clip : effectsClips)
    if (clip) clips_.try_emplace(clip->name(), clip);  // the first clip of a name wins
  ApplySettings();
  // The settings were applied just above, so the ambience starts at the stored volume and mute. An
  // empty slot in the list can be picked too, and then no ambience starts.
  if (auto* source = ambianceSource.Get(); source && !ambianceClips.empty()) {
    const auto& pick = ambianceClips[static_cast<size_t>(w.random().Range(0, static_cast<int>(ambianceClips.size())))];
    if (pick) {
      source->clip = pick;
      source->loop = true;
      source->Play();
    }
  }
}

void AudioManager::OnDestroy() {
  if (live_) world().ClearSingleton<AudioManager>(this);
}

void AudioManager::ApplySettings() {
  if (auto* a = ambianceSource.Get()) {
    a->SetVolume(SettingsSoundUI::AmbienceVolume());
    a->SetMute(!SettingsSoundUI::AmbienceEnabled());
  }
  if (auto* e = effectsSource.Get()) {
    e->SetVolume(SettingsSoundUI::EffectsVolume());
    e->SetMute(!SettingsSoundUI::EffectsEnabled());
  }
}

void AudioManager::PlayEffect(const std::shared_ptr<audio::AudioClip>& clip) {
  auto* source = effectsSource.Get();
  if (!clip || !source || !SettingsSoundUI::EffectsEnabled()) return;
  source->PlayOneShot(clip, SettingsSoundUI::EffectsVolume());
}

void AudioManager::PlayEffect(std::string_view clipName) {
  if (clipName.empty()) return;
  // A name that is not in the table plays nothing and reports nothing.
  if (auto it = clips_.find(std::string(clipName)); it != clips_.end()) PlayEffect(it->second);
}

void UIAudioManager::Awake() {
  if (auto* other = Instance(); other && other != this) {
    world().Destroy(&gameObject());
    return;
  }
  live_ = true;
  world().SetSingleton<UIAudioManager>(this);
  auto* source = GetComponent<audio::AudioSource>();
  if (!source) source = gameObject().AddComponent<audio::AudioSource>();
  source->playOnAwake = false;  // interface sounds only play when asked; sources are never positional
  audioSource = source;
}

void UIAudioManager::OnDestroy() {
  if (live_) world().ClearSingleton<UIAudioManager>(this);
}

void UIAudioManager::Play(const std::shared_ptr<audio::AudioClip>& clip) {
  auto* source = audioSource.Get();
  if (!clip || !source || !SettingsSoundUI::EffectsEnabled()) return;
  // The volume is set on the source before each sound, so the one-shot scale stays 1 and a changed
  // setting counts from the next sound.
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(clip, 1);
}

void UIAudioManager::PlayOpen() {
  if (auto* m = Instance()) m->Play(m->menuOpenSound);
}
void UIAudioManager::PlayClose() {
  if (auto* m = Instance()) m->Play(m->menuCloseSound);
}
void UIAudioManager::PlayClick() {
  if (auto* m = Instance()) m->Play(m->buttonClickSound);
}

}  // namespace tdw

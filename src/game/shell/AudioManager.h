#pragma once
// The client's sounds: AudioManager owns the sea ambience and the one-shot effects and lives
// across scene loads; UIAudioManager plays the interface sounds of the current scene. Both obey
// the player's sound settings at each use. A headless server keeps no AudioManager at all.
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSource.h"
#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/World.h"

namespace tdw {

class AudioManager : public engine::Component, public engine::WorldSingleton<AudioManager> {
 public:
  // Scene data, set before the component wakes.
  engine::Handle<audio::AudioSource> ambianceSource;
  std::vector<std::shared_ptr<audio::AudioClip>> ambianceClips;
  engine::Handle<audio::AudioSource> effectsSource;
  std::vector<std::shared_ptr<audio::AudioClip>> effectsClips;

  void ApplySettings();
  void PlayEffect(const std::shared_ptr<audio::AudioClip>& clip);
  void PlayEffect(std::string_view clipName);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  std::unordered_map<std::string, std::shared_ptr<audio::AudioClip>> clips_;
  bool live_ = false;
};

class UIAudioManager : public engine::Component, public engine::WorldSingleton<UIAudioManager> {
 public:
  std::shared_ptr<audio::AudioClip> menuOpenSound;
  std::shared_ptr<audio::AudioClip> menuCloseSound;
  std::shared_ptr<audio::AudioClip> buttonClickSound;
  engine::Handle<audio::AudioSource> audioSource;

  static void PlayOpen();
  static void PlayClose();
  static void PlayClick();

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  void Play(const std::shared_ptr<audio::AudioClip>& clip);
  bool live_ = false;
};

}  // namespace tdw

#pragma once
// A sound source on an object: one clip played by Play (looping or not), and any number of
// one-shots on top. Sound is not positional (every source is heard at its own volume).
// Disabling or destroying the source stops what it plays.
#include <memory>
#include <vector>

#include "audio/AudioClip.h"
#include "audio/AudioSystem.h"
#include "engine/Component.h"

namespace tdw::audio {

class AudioSource : public engine::Component {
 public:
  std::shared_ptr<AudioClip> clip;
  bool loop = false;
  // Plays `clip` when the source starts.
  bool playOnAwake = false;

  float volume() const { return volume_; }
  void SetVolume(float v);  // clamped to 0..1; applies to what is playing
  bool mute() const { return mute_; }
  void SetMute(bool m);  // a muted source keeps playing without being heard

  void Play();  // restarts the clip
  void Stop();  // stops the clip and the one-shots
  bool isPlaying();  // the clip (not the one-shots) is playing
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1);

 protected:
  void Start() override;
  void OnDisable() override;

 private:
  AudioSystem* System() const;
  float Effective(float scale) const { return mute_ ? 0.0f : volume_ * scale; }
  void Relevel();

  float volume_ = 1;
  bool mute_ = false;
  VoiceId voice_ = 0;
  struct OneShot {
    VoiceId voice;
    float scale;
  };
  std::vector<OneShot> oneShots_;
};

}  // namespace tdw::audio

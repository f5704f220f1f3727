#pragma once
// Sound of one world: loading clips by path, playing one-shot effects and loops with a
// volume, a master volume and pause.
//
// Three modes, chosen when the world first asks for sound:
//  - a headless world (batch mode, or started without graphics) never touches the sound
//    library;
//  - a world where no output device opens (no hardware, no driver) is silent;
//  - otherwise sound goes to the device shared by the process.
// In the first two every call still keeps its state: a loop counts as playing until it is
// stopped, a one-shot is over at once (its length is unknown without decoding), and the
// history records what would have played, so game logic can be tested anywhere.
#include <cstdint>
#include <deque>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "audio/AudioClip.h"

namespace tdw::engine {
class World;
}

namespace tdw::audio {

using VoiceId = uint64_t;  // 0: nothing is playing

struct PlayRecord {
  std::string clip;  // the clip's name
  float volume = 0;  // as asked, before the master volume
  bool loop = false;
  VoiceId voice = 0;
  std::filesystem::path path;  // the clip's file: tells apart clips that share a name
};

class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();
  AudioSystem(const AudioSystem&) = delete;
  AudioSystem& operator=(const AudioSystem&) = delete;

  static AudioSystem& Of(engine::World& world);
  // The current world's, or nullptr when no world is current.
  static AudioSystem* Current();

  // Sound reaches a device.
  bool hasDevice() const { return device_ != nullptr; }
  // The output device, or null (headless or silent).
  const std::shared_ptr<AudioDevice>& device() const { return device_; }
  // The world is headless (batch mode or no graphics): the sound library is never used.
  bool headless() const { return headless_; }

  // A clip from a path under the world's data folder ("Sounds/click.wav"; without an
  // extension .wav, .ogg and .mp3 are tried) or an absolute file path. Nothing when the file
  // is missing, the path leaves the data folder, or the device cannot decode it. Clips are
  // cached by file.
  std::shared_ptr<AudioClip> Load(std::string_view path);

  // Volumes are 0..1; values outside are clamped and NaN counts as 0.
  float masterVolume() const { return master_; }
  void SetMasterVolume(float v);
  bool paused() const { return paused_; }
  void SetPaused(bool paused);

  VoiceId PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume = 1);
  VoiceId PlayLoop(const std::shared_ptr<AudioClip>& clip, float volume = 1);
  bool IsPlaying(VoiceId voice);
  void SetVolume(VoiceId voice, float volume);
  // The voice's own volume (before the master volume), or 0 for a voice that is over.
  float VolumeOf(VoiceId voice);
  void Stop(VoiceId voice);
  void StopAll();
  int PlayingCount();

  // The latest plays, oldest first (at most kHistorySize).
  static constexpr size_t kHistorySize = 256;
  const std::deque<PlayRecord>& History() const { return history_; }
  void ClearHistory() { history_.clear(); }

  static float ClampVolume(float v);

 private:
  struct Voice {
    VoiceId id = 0;
    std::shared_ptr<AudioClip> clip;
    float volume = 1;
    bool loop = false;
    int channel = -1;    // mixer channel, -1 when nothing reaches a device
    double endsAt = 0;   // world real time when a silent one-shot is over
  };
  void Init(engine::World& world);
  VoiceId Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop);
  Voice* Find(VoiceId id);
  bool Alive(const Voice& v) const;
  void Prune();
  double Now() const;

  engine::World* world_ = nullptr;
  bool initialised_ = false;
  bool headless_ = false;
  std::shared_ptr<AudioDevice> device_;
  float master_ = 1;
  bool paused_ = false;
  std::vector<Voice> voices_;
  std::unordered_map<std::string, std::shared_ptr<AudioClip>> cache_;
  std::deque<PlayRecord> history_;
};

}  // namespace tdw::audio

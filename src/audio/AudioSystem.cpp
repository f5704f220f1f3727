/*
 * Keeps one world's table of voices and its cache of clips, and passes sound on to the shared
 * AudioDevice if there is one. Of sets the service up on first use; Load finds and caches a clip,
 * and Play gives it an id, tries for a mixer channel and records it in voices_ and the history.
 * Voices are not removed when they end: Alive works out their state from the channel or the clock,
 * and Prune erases the dead ones at the next Play or PlayingCount.
 */
#include "audio/AudioSystem.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "audio/AudioDevice.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/World.h"

namespace tdw::audio {

namespace {
// Voice ids are unique in the process: mixer channels are shared by all worlds.
std::atomic<VoiceId> gLastVoice{0};

bool IsFile(const std::filesystem::path& p) {
  std::error_code ec;
  return std::filesystem::is_regular_file(p, ec);
}
}  // namespace

AudioSystem::AudioSystem() = default;

AudioSystem::~AudioSystem() {
  StopAll();
  cache_.clear();
}

AudioSystem& AudioSystem::Of(engine::World& world) {
  AudioSystem& s = world.Service<AudioSystem>();
  if (!s.initialised_) s.Init(world);
  return s;
}

AudioSystem* AudioSystem::Current() {
  engine::World* w = engine::World::Current();
  return w ? &Of(*w) : nullptr;
}

void AudioSystem::Init(engine::World& world) {
  initialised_ = true;
  world_ = &world;
  // A headless server, and a world started without graphics (tests, tools, bots), has no
  // one to listen: neither opens a device.
  headless_ = world.isBatchMode() || !world.hasGraphicsDevice();
  if (!headless_) device_ = AudioDevice::Acquire();
}

float AudioSystem::ClampVolume(float v) { return v > 0 ? std::min(v, 1.0f) : 0.0f; }

// Unscaled, so slowing or speeding up game time does not move the end of a silent one-shot.
double AudioSystem::Now() const { return world_ ? world_->time().unscaledTime : 0.0; }

// --- clips ---

std::shared_ptr<AudioClip> AudioSystem::Load(std::string_view path) {
  if (path.empty() || !world_) return nullptr;
  std::filesystem::path asked(path);
  std::filesystem::path file;
  auto tryPath = [&](const std::filesystem::path& p) {
    if (file.empty() && IsFile(p)) file = p;
  };
  std::vector<std::filesystem::path> candidates;
  if (asked.is_absolute()) {
    candidates.push_back(asked);
  } else if (auto resolved = engine::Resources::Resolve(*world_, path)) {
    candidates.push_back(*resolved);
  } else {
    engine::Log::Warning("[AudioSystem] Refused sound path \"{}\": it leaves the data folder", path);
    return nullptr;
  }
  // Appended to the whole path, after the bare one: "Sounds/click" is tried as it is, then as
  // click.wav, click.ogg and click.mp3, and the first existing file wins.
  if (!asked.has_extension())
    for (const char* ext : {".wav", ".ogg", ".mp3"}) candidates.push_back(std::filesystem::path(candidates[0]) += ext);
  for (const auto& c : candidates) tryPath(c);
  if (file.empty()) {
    engine::Log::Warning("[AudioSystem] Sound not found: \"{}\"", path);
    return nullptr;
  }
  // Normalised so that "a/../b.wav" and "b.wav" share one cache entry.
  std::string key = file.lexically_normal().string();
  if (auto it = cache_.find(key); it != cache_.end()) return it->second;

  Mix_Chunk* chunk = nullptr;
  if (device_) {
    chunk = Mix_LoadWAV(key.c_str());
    if (!chunk) {
      engine::Log::Warning("[AudioSystem] Sound \"{}\" could not be decoded: {}", path, Mix_GetError());
      // Not cached, so a later Load tries to decode the file again.
      return nullptr;
    }
  }
  auto clip = std::make_shared<AudioClip>(file.stem().string(), file, device_, chunk);
  cache_.emplace(std::move(key), clip);
  return clip;
}

// --- volume and pause ---

void AudioSystem::SetMasterVolume(float v) {
  master_ = ClampVolume(v);
  if (!device_) return;
  for (const Voice& voice : voices_)
    if (voice.channel >= 0) device_->SetVolume(voice.channel, voice.id, voice.volume * master_);
}

void AudioSystem::SetPaused(bool paused) {
  paused_ = paused;
  if (!device_) return;
  for (const Voice& voice : voices_)
    if (voice.channel >= 0) device_->Pause(voice.channel, voice.id, paused);
}

// --- voices ---

VoiceId AudioSystem::PlayOneShot(const std::shared_ptr<AudioClip>& clip, float volume) {
  return Play(clip, volume, false);
}

VoiceId AudioSystem::PlayLoop(const std::shared_ptr<AudioClip>& clip, float volume) {
  return Play(clip, volume, true);
}

VoiceId AudioSystem::Play(const std::shared_ptr<AudioClip>& clip, float volume, bool loop) {
  if (!clip) return 0;
  Prune();
  Voice v;
  v.id = ++gLastVoice;
  v.clip = clip;
  v.volume = ClampVolume(volume);
  v.loop = loop;
  if (device_ && clip->hasSamples()) {
    // A volume of 0.8 under a master of 0.5 reaches the device as 0.4; v.volume stays 0.8, so a
    // later master change starts from the voice's own level.
    v.channel = device_->Start(v.id, clip->chunk(), loop, v.volume * master_);
    // Started during a pause: held at once, so that SetPaused(false) resumes it with the others.
    if (v.channel >= 0 && paused_) device_->Pause(v.channel, v.id, true);
  }
  // Without a channel the clock decides. A clip without samples has length 0, so its one-shot is
  // over at once; a decoded clip that found no free channel counts as playing for its length.
  if (v.channel < 0) v.endsAt = Now() + clip->length();
  if (history_.size() >= kHistorySize) history_.pop_front();
  history_.push_back({clip->name(), v.volume, loop, v.id, clip->path()});
  voices_.push_back(std::move(v));
  return voices_.back().id;
}

AudioSystem::Voice* AudioSystem::Find(VoiceId id) {
  if (id == 0) return nullptr;
  for (Voice& v : voices_)
    if (v.id == id) return Alive(v) ? &v : nullptr;
  return nullptr;
}

bool AudioSystem::Alive(const Voice& v) const {
  if (v.channel >= 0) return device_->IsPlaying(v.channel, v.id);
  // A silent loop has no end of its own; it stays until Stop or StopAll removes it.
  if (v.loop) return true;
  return Now() < v.endsAt;
}

void AudioSystem::Prune() {
  voices_.erase(std::remove_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return !Alive(v); }),
                voices_.end());
}

bool AudioSystem::IsPlaying(VoiceId voice) { return Find(voice) != nullptr; }

void AudioSystem::SetVolume(VoiceId voice, float volume) {
  Voice* v = Find(voice);
  if (!v) return;
  v->volume = ClampVolume(volume);
  if (v->channel >= 0) device_->SetVolume(v->channel, v->id, v->volume * master_);
}

float AudioSystem::VolumeOf(VoiceId voice) {
  Voice* v = Find(voice);
  return v ? v->volume : 0.0f;
}

void AudioSystem::Stop(VoiceId voice) {
  // Searches directly instead of through Find, so a voice that is already over is erased too; Halt
  // then ignores a channel that has passed to another voice.
  auto it = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.id == voice; });
  if (it == voices_.end()) return;
  if (it->channel >= 0) device_->Halt(it->channel, it->id);
  voices_.erase(it);
}

void AudioSystem::StopAll() {
  // Halts before clear(), which may drop the last reference to a clip and free samples still being
  // mixed.
  for (const Voice& v : voices_)
    if (v.channel >= 0) device_->Halt(v.channel, v.id);
  voices_.clear();
}

int AudioSystem::PlayingCount() {
  Prune();
  return static_cast<int>(voices_.size());
}

}  // namespace tdw::audio

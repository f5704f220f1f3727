/*
 * Opens the process's one SDL mixer output on demand and shares it through a weak pointer, so it
 * lives as long as some holder keeps it. Start picks a free mixer channel and records the voice id
 * as its owner; the later calls on that channel act only if the id still matches, because a
 * finished sound's channel is handed to the next one. The channel calls run under mu_, opening and
 * closing under gDeviceMu, and PostMix runs on the audio thread.
 */
#include "audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"

namespace tdw::audio {

namespace {
std::mutex gDeviceMu;
std::weak_ptr<AudioDevice> gDevice;
// Limits the failure log to one line per process, since Acquire tries again on each call while no
// device is open.
bool gReportedFailure = false;

constexpr int kInitialChannels = 32;
constexpr int kMaxChannels = 256;

int MixerVolume(float v) {
  // Written as a negated test so that NaN also gives 0; 0.5 becomes 64 of the mixer's 128.
  if (!(v > 0)) return 0;
  return static_cast<int>(std::lround(std::min(v, 1.0f) * MIX_MAX_VOLUME));
}
}  // namespace

std::shared_ptr<AudioDevice> AudioDevice::Acquire() {
  std::lock_guard lock(gDeviceMu);
  if (auto d = gDevice.lock()) return d;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    if (!gReportedFailure) engine::Log::Info("[AudioDevice] No sound output ({}); sounds are silent", SDL_GetError());
    gReportedFailure = true;
    return nullptr;
  }
  if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    if (!gReportedFailure) engine::Log::Info("[AudioDevice] No sound output ({}); sounds are silent", Mix_GetError());
    gReportedFailure = true;
    // Undoes the successful SDL_InitSubSystem above; SDL counts these calls, so each needs its
    // match.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  Mix_Init(MIX_INIT_OGG);  // optional decoders; WAV needs none
  std::shared_ptr<AudioDevice> d(new AudioDevice());
  Uint16 format = 0;
  Mix_QuerySpec(&d->frequency_, &format, &d->outputChannels_);
  // At least 1, because AudioClip divides by it; a 16-bit format gives 2.
  d->bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
  d->format_ = format;
  // Owner 0 means no voice; the table is sized by the count the mixer really allocated.
  d->owners_.assign(static_cast<size_t>(Mix_AllocateChannels(kInitialChannels)), 0);
  gDevice = d;
  return d;
}

AudioDevice::~AudioDevice() {
  std::lock_guard lock(gDeviceMu);
  Mix_SetPostMix(nullptr, nullptr);
  Mix_HaltChannel(-1);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::SetMixTap(MixTap tap) {
  // Mix_SetPostMix holds the device's lock: no buffer is being mixed while the tap changes.
  Mix_SetPostMix(nullptr, nullptr);
  tap_ = std::move(tap);
  if (tap_) Mix_SetPostMix(&AudioDevice::PostMix, this);
}

void AudioDevice::PostMix(void* self, uint8_t* stream, int len) {
  auto* d = static_cast<AudioDevice*>(self);
  if (!d->tap_ || len <= 0 || d->outputChannels_ <= 0) return;
  const int bits = SDL_AUDIO_BITSIZE(d->format_);
  const size_t n = static_cast<size_t>(len) / static_cast<size_t>(std::max(1, bits / 8));
  // Grows with the first buffers only; the device's buffer size does not change.
  if (d->mixFloats_.size() < n) d->mixFloats_.resize(n);
  float* out = d->mixFloats_.data();
  const bool isFloat = SDL_AUDIO_ISFLOAT(d->format_), isSigned = SDL_AUDIO_ISSIGNED(d->format_);
  const bool swap = SDL_AUDIO_ISBIGENDIAN(d->format_) != (SDL_BYTEORDER == SDL_BIG_ENDIAN);
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = stream + i * static_cast<size_t>(bits / 8);
    float v = 0;
    if (bits == 8) {
      // Unsigned samples are centred on 128: 0 becomes -1, 128 becomes 0 and 255 about 0.99.
      v = isSigned ? static_cast<int8_t>(p[0]) / 128.0f : (static_cast<int>(p[0]) - 128) / 128.0f;
    } else if (bits == 16) {
      uint16_t u;
      std::memcpy(&u, p, 2);
      if (swap) u = SDL_Swap16(u);
      v = isSigned ? static_cast<int16_t>(u) / 32768.0f : (static_cast<int>(u) - 32768) / 32768.0f;
    } else if (bits == 32) {
      uint32_t u;
      std::memcpy(&u, p, 4);
      if (swap) u = SDL_Swap32(u);
      if (isFloat) std::memcpy(&v, &u, 4);
      else v = static_cast<float>(static_cast<int32_t>(u) / 2147483648.0);
    }
    out[i] = v;
  }
  d->tap_(std::span<const float>(out, n), d->outputChannels_);
}

bool AudioDevice::Owns(int channel, uint64_t voice) const {
  return channel >= 0 && static_cast<size_t>(channel) < owners_.size() && owners_[static_cast<size_t>(channel)] == voice;
}

int AudioDevice::Start(uint64_t voice, Mix_Chunk* chunk, bool loop, float volume01) {
  if (!chunk) return -1;
  std::lock_guard lock(mu_);
  int ch = -1;
  // Each pass either finds an idle channel, gives up at the cap, or doubles the table and looks
  // again: 32, 64, 128, 256. A paused channel still counts as playing for Mix_Playing, so it is
  // not reused.
  for (;;) {
    // Pick a free channel ourselves so that its volume is set before it starts.
    for (size_t i = 0; i < owners_.size(); ++i)
      if (!Mix_Playing(static_cast<int>(i))) { ch = static_cast<int>(i); break; }
    if (ch >= 0 || owners_.size() >= static_cast<size_t>(kMaxChannels)) break;
    owners_.resize(static_cast<size_t>(Mix_AllocateChannels(static_cast<int>(owners_.size()) * 2)), 0);
  }
  if (ch < 0) {
    engine::Log::Warning("[AudioDevice] All {} sound channels are busy; a sound was dropped", owners_.size());
    return -1;
  }
  Mix_Volume(ch, MixerVolume(volume01));
  if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) {
    engine::Log::Warning("[AudioDevice] Could not play a sound: {}", Mix_GetError());
    return -1;
  }
  // Overwrites the id of the sound that ended here, which turns that voice's later calls into
  // no-ops.
  owners_[static_cast<size_t>(ch)] = voice;
  return ch;
}

bool AudioDevice::IsPlaying(int channel, uint64_t voice) {
  std::lock_guard lock(mu_);
  return Owns(channel, voice) && Mix_Playing(channel);
}

void AudioDevice::SetVolume(int channel, uint64_t voice, float volume01) {
  std::lock_guard lock(mu_);
  if (Owns(channel, voice)) Mix_Volume(channel, MixerVolume(volume01));
}

void AudioDevice::Halt(int channel, uint64_t voice) {
  std::lock_guard lock(mu_);
  if (!Owns(channel, voice)) return;
  Mix_HaltChannel(channel);
  // A second Halt or a late SetVolume with this id then does nothing.
  owners_[static_cast<size_t>(channel)] = 0;
}

void AudioDevice::Pause(int channel, uint64_t voice, bool paused) {
  std::lock_guard lock(mu_);
  if (!Owns(channel, voice)) return;
  if (paused) Mix_Pause(channel);
  else Mix_Resume(channel);
}

}  // namespace tdw::audio

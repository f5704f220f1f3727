#pragma once
// The sound output of the process. SDL_mixer has one device and one set of channels per
// process, so worlds share this object: it opens with the first world that plays sound and
// closes when the last holder (a world's AudioSystem or a clip) lets go. It also records
// which voice owns each mixer channel, so that one world never stops or re-levels another
// world's sound.
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

struct Mix_Chunk;

namespace tdw::audio {

class AudioDevice {
 public:
  // The open device, or nullptr when none can be opened (no sound hardware or driver).
  static std::shared_ptr<AudioDevice> Acquire();
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  int frequency() const { return frequency_; }
  int outputChannels() const { return outputChannels_; }
  int bytesPerSample() const { return bytesPerSample_; }

  // The final mix, buffer by buffer, on the audio thread: the device's samples converted to
  // floats (-1..1), interleaved, with the output channel count. The tap only looks: what is
  // heard stays as it is. One tap at a time; an empty one removes it. Setting it waits for a
  // buffer being mixed, so once it returns the old tap is not called any more.
  using MixTap = std::function<void(std::span<const float> samples, int channels)>;
  void SetMixTap(MixTap tap);

  // Starts a chunk on a free mixer channel (more channels are made when all are busy).
  // Returns the channel, or -1.
  int Start(uint64_t voice, Mix_Chunk* chunk, bool loop, float volume01);
  // These act only while the channel still plays that voice.
  bool IsPlaying(int channel, uint64_t voice);
  void SetVolume(int channel, uint64_t voice, float volume01);
  void Halt(int channel, uint64_t voice);
  void Pause(int channel, uint64_t voice, bool paused);

 private:
  AudioDevice() = default;
  bool Owns(int channel, uint64_t voice) const;

  std::mutex mu_;
  std::vector<uint64_t> owners_;  // by mixer channel
  int frequency_ = 0;
  int outputChannels_ = 0;
  int bytesPerSample_ = 2;
  uint16_t format_ = 0;
  // Audio thread only (while a tap is set).
  MixTap tap_;
  std::vector<float> mixFloats_;
  static void PostMix(void* self, uint8_t* stream, int len);
};

}  // namespace tdw::audio

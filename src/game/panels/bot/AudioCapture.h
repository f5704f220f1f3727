#pragma once
// Records the final sound mix into a 16-bit PCM WAV file beside a film. The audio thread hands
// every mixed buffer to the capture, which only converts and appends under its lock into
// storage reserved at Begin; once a frame the main thread moves the samples to the file, and
// End writes the header when the length is known.
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "game/panels/bot/ClashDemoDirector.h"

namespace tdw::audio {
class AudioDevice;
}

namespace tdw {

class ClashDemoDirector::AudioCapture : public engine::Component {
 public:
  static constexpr size_t ReservedSamples = 96000;  // one second of 48 kHz stereo
  static constexpr int FallbackRate = 44100;        // without a device: the mixer's default

  // Creates the file (replacing one) with room for the header, taps the device's final mix
  // and starts capturing. False when the file cannot be created.
  bool Begin(const std::filesystem::path& path);
  // One mixed buffer (audio thread): clamped to -1..1, times 32767, truncated.
  void OnAudioFilterRead(std::span<const float> samples, int channelCount);
  // Moves the waiting samples to the file (main thread, once a frame).
  void Flush();
  // Finishes the file; nothing without an open file, so a second call is harmless.
  void End();

  bool on() const { return on_.load(); }
  int channels() const { return channels_.load(); }
  int rate() const { return rate_; }
  int64_t dataBytes() const { return dataBytes_; }
  // Samples that did not fit the reserved storage between two flushes.
  int64_t droppedSamples() const { return dropped_.load(); }

  // The 44-byte header for that much sample data.
  static std::array<uint8_t, 44> Header(int channels, int rate, int64_t dataBytes);

 protected:
  void Update() override { Flush(); }
  void OnDestroy() override { End(); }
  void OnApplicationQuit() override { End(); }

 private:
  std::mutex gate_;
  std::vector<int16_t> pending_;  // under gate_
  std::vector<int16_t> writing_;  // main thread: the samples being written
  std::ofstream fs_;
  std::atomic<int> channels_{2};
  int rate_ = 0;
  int64_t dataBytes_ = 0;
  std::atomic<bool> on_{false};
  std::atomic<int64_t> dropped_{0};
  // The device whose mix is tapped, kept until End takes the tap off again.
  std::shared_ptr<audio::AudioDevice> tapped_;
};

}  // namespace tdw

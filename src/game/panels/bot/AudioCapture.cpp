/*
 * Turns the mixer's float samples into a 16-bit WAV file, with the work split between the audio
 * thread and the main thread. Begin writes an empty header and installs the tap; the tap's
 * callback converts into pending_ under gate_, and Flush swaps that vector with writing_ and
 * writes it out. End takes the tap off first, flushes what is left, then goes back to the start to
 * write the real header. That order matters, because the header needs the final byte count.
 */
#include "game/panels/bot/AudioCapture.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "audio/AudioDevice.h"
#include "audio/AudioSystem.h"
#include "engine/Log.h"
#include "engine/World.h"

namespace tdw {

using AudioCapture = ClashDemoDirector::AudioCapture;

namespace {

void Put16(uint8_t* at, uint32_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

// For 2 channels at 48000 Hz and 192000 data bytes, the RIFF size is 192036, the byte rate 192000
// and the frame size 4.
std::array<uint8_t, 44> AudioCapture::Header(int channels, int rate, int64_t dataBytes) {
  std::array<uint8_t, 44> h{};
  auto tag = [&](size_t at, const char* t) { std::copy(t, t + 4, h.begin() + static_cast<std::ptrdiff_t>(at)); };
  const auto ch = static_cast<uint32_t>(channels), r = static_cast<uint32_t>(rate);
  // The size fields keep the low 32 bits: a film of a minute is far below the limit.
  const auto data = static_cast<uint32_t>(static_cast<uint64_t>(dataBytes));
  tag(0, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, so 36 of the 44 header bytes are added to the
  // data.
  Put32(&h[4], data + 36);
  tag(8, "WAVE");
  tag(12, "fmt ");
  Put32(&h[16], 16);
  Put16(&h[20], 1);
  Put16(&h[22], ch);
  Put32(&h[24], r);
  Put32(&h[28], ch * r * 2);
  Put16(&h[32], ch * 2);
  Put16(&h[34], 16);
  tag(36, "data");
  Put32(&h[40], data);
  return h;
}

bool AudioCapture::Begin(const std::filesystem::path& path) {
  // A capture still running is finished first, before its stream and counters are reused.
  End();
  std::shared_ptr<audio::AudioDevice> device = Owner() ? audio::AudioSystem::Of(world()).device() : nullptr;
  rate_ = device && device->frequency() > 0 ? device->frequency() : FallbackRate;
  // An error here is not reported; the open below decides whether Begin fails.
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  fs_.open(path, std::ios::binary | std::ios::trunc);
  if (!fs_) {
    engine::Log::Warning("[AudioCapture] Ses dosyası açılamadı: {}", path.string());
    return false;
  }
  const std::array<uint8_t, 44> zeros{};
  fs_.write(reinterpret_cast<const char*>(zeros.data()), zeros.size());
  dataBytes_ = 0;
  dropped_.store(0);
  {
    std::lock_guard lock(gate_);
    pending_.clear();
    // Both vectors need the reserve: Flush swaps them, and the callback takes its limit from the
    // capacity of whichever is pending_.
    pending_.reserve(ReservedSamples);
  }
  writing_.clear();
  writing_.reserve(ReservedSamples);
  // Set before the tap goes in, since the callback discards buffers while this is false.
  on_.store(true);
  if (device) {
    device->SetMixTap([this](std::span<const float> s, int channels) { OnAudioFilterRead(s, channels); });
    tapped_ = std::move(device);
  }
  return true;
}

void AudioCapture::OnAudioFilterRead(std::span<const float> samples, int channelCount) {
  if (!on_.load()) return;
  channels_.store(channelCount);
  std::lock_guard lock(gate_);
  // Only what the reserved storage holds: the audio thread never allocates.
  const size_t room = pending_.capacity() - pending_.size();
  const size_t n = std::min(room, samples.size());
  for (size_t i = 0; i < n; ++i) {
    const float v = samples[i];
    // NaN is the one value unequal to itself; it becomes silence because clamp would pass it on to
    // the integer cast. 0.5 becomes 16383.
    const float c = v != v ? 0.0f : std::clamp(v, -1.0f, 1.0f);
    pending_.push_back(static_cast<int16_t>(c * 32767.0f));
  }
  // The tail of the buffer is lost: with room for 100 of 512 samples, 412 are counted here.
  if (n < samples.size()) dropped_.fetch_add(static_cast<int64_t>(samples.size() - n));
}

void AudioCapture::Flush() {
  if (!fs_.is_open()) return;
  writing_.clear();
  {
    std::lock_guard lock(gate_);
    // Swapped, not copied: both keep their reserved room.
    pending_.swap(writing_);
  }
  if (writing_.empty()) return;
  // Little-endian 16-bit samples, whatever this machine's byte order.
  std::array<uint8_t, 4096> block{};
  // Two bytes a sample fill the even-sized block exactly: 5000 samples make two full blocks and a
  // rest of 1808 bytes.
  size_t used = 0;
  for (int16_t s : writing_) {
    Put16(&block[used], static_cast<uint16_t>(s));
    used += 2;
    if (used == block.size()) {
      fs_.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(used));
      used = 0;
    }
  }
  if (used) fs_.write(reinterpret_cast<const char*>(block.data()), static_cast<std::streamsize>(used));
  dataBytes_ += static_cast<int64_t>(writing_.size()) * 2;
  writing_.clear();
}

void AudioCapture::End() {
  if (!fs_.is_open()) return;
  on_.store(false);
  if (tapped_) {
    // Waits for a buffer being mixed, so nothing arrives after the last flush.
    tapped_->SetMixTap({});
    tapped_.reset();
  }
  Flush();
  const auto header = Header(channels_.load(), rate_, dataBytes_);
  fs_.seekp(0);
  fs_.write(reinterpret_cast<const char*>(header.data()), header.size());
  fs_.flush();
  fs_.close();
  if (dropped_.load() > 0)
    engine::Log::Warning("[AudioCapture] {} ses örneği yer kalmadığı için atlandı", dropped_.load());
}

}  // namespace tdw

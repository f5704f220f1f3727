/*
 * Computes a clip's length from its decoded samples at construction and frees those samples at
 * destruction, while the device is still held.
 */
#include "audio/AudioClip.h"

#include <SDL_mixer.h>

#include "audio/AudioDevice.h"

namespace tdw::audio {

AudioClip::AudioClip(std::string name, std::filesystem::path path, std::shared_ptr<AudioDevice> device,
                     Mix_Chunk* chunk)
    : name_(std::move(name)), path_(std::move(path)), device_(std::move(device)), chunk_(chunk) {
  if (chunk_ && device_) {
    // alen counts bytes: 176400 bytes at 2 bytes per sample and 2 channels are 44100 frames, one
    // second at 44100 Hz.
    double frames = static_cast<double>(chunk_->alen) /
                    static_cast<double>(device_->bytesPerSample() * std::max(1, device_->outputChannels()));
    length_ = device_->frequency() > 0 ? static_cast<float>(frames / device_->frequency()) : 0.0f;
  }
}

AudioClip::~AudioClip() {
  // Before the device may close (the member order releases device_ afterwards).
  if (chunk_) Mix_FreeChunk(chunk_);
}

}  // namespace tdw::audio

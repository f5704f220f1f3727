#pragma once
// A loaded sound. With an output device it holds the decoded samples; without one (no
// device, or a headless world) it holds nothing but its name and path, and every play of it
// is tracked without a sound.
#include <filesystem>
#include <memory>
#include <string>

struct Mix_Chunk;

namespace tdw::audio {

class AudioDevice;

class AudioClip {
 public:
  AudioClip(std::string name, std::filesystem::path path, std::shared_ptr<AudioDevice> device, Mix_Chunk* chunk);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  // File name without folder or extension ("click" for "Sounds/click.wav").
  const std::string& name() const { return name_; }
  const std::filesystem::path& path() const { return path_; }
  // Seconds; 0 when the samples were not decoded.
  float length() const { return length_; }
  bool hasSamples() const { return chunk_ != nullptr; }
  Mix_Chunk* chunk() const { return chunk_; }

 private:
  std::string name_;
  std::filesystem::path path_;
  // Keeps the device open while samples in its format exist.
  std::shared_ptr<AudioDevice> device_;
  Mix_Chunk* chunk_ = nullptr;
  float length_ = 0;
};

}  // namespace tdw::audio

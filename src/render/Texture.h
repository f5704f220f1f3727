#pragma once
// A picture made or loaded at run time: 8-bit RGBA pixels kept on the CPU, row 0 at the
// bottom and x growing to the right. Renderers upload a copy on first use and again after
// Apply(), so one texture can be shown by several worlds.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

#include "render/Color.h"

namespace tdw::render {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // A transparent w x h texture; sizes below 1 become 1.
  static std::shared_ptr<Texture> Create(int width, int height, FilterMode filter = FilterMode::Bilinear,
                                         WrapMode wrap = WrapMode::Clamp);
  // Loads a picture file (PNG, JPEG) through SDL_image; null when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path);
  // A 1 x 1 opaque white texture, shared by images without a sprite.
  static std::shared_ptr<Texture> White();

  Texture(int width, int height, FilterMode filter, WrapMode wrap);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // Pixels outside the texture are ignored on write; reads clamp to the edge.
  void SetPixel(int x, int y, Color c);
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return Color::From32(GetPixel32(x, y)); }
  Color32 GetPixel32(int x, int y) const;
  void Fill(Color c);
  // Rows bottom first; the span must hold width x height pixels (extra ones are ignored).
  void SetPixels32(std::span<const Color32> pixels);
  const std::vector<Color32>& pixels() const { return pixels_; }
  std::vector<Color32>& mutablePixels() { return pixels_; }
  // Marks uploaded copies stale; call after changing pixels.
  void Apply() { ++version_; }

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 private:
  int width_, height_;
  std::vector<Color32> pixels_;
  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace tdw::render

#pragma once
// A picture made or loaded at run time: 8-bit RGBA pixels (or one 8-bit channel) kept on
// the CPU, row 0 at the bottom and x growing to the right. Renderers upload a copy on first
// use and again after Apply(), so one texture can be shown by several worlds.
//
// Single-channel textures (masks, noise) keep one byte per pixel; they read and draw as
// grey (r = g = b = the byte, opaque). Repeating textures tile when drawn with texture
// coordinates beyond 0..1 and wrap when sampled.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "render/Color.h"

namespace tdw::render {

enum class FilterMode { Point, Bilinear };
enum class WrapMode { Clamp, Repeat };
enum class TextureFormat { RGBA32, R8 };

class Texture : public std::enable_shared_from_this<Texture> {
 public:
  // A transparent w x h texture; sizes below 1 become 1.
  static std::shared_ptr<Texture> Create(int width, int height, FilterMode filter = FilterMode::Bilinear,
                                         WrapMode wrap = WrapMode::Clamp);
  // Loads a picture file (PNG, JPEG) through SDL_image; null when it cannot be read.
  static std::shared_ptr<Texture> Load(const std::filesystem::path& path);
  // The same for the game's own pictures, which are read often (every ship's rings, the
  // pointer's pictures): each file is decoded once per process and every call gets a texture
  // of its own whose pixels are the decoded ones until it changes them (then it takes a copy
  // of its own first), so a thousand ships' rings hold one picture's pixels. A file changed
  // on disk (size or time) is read again.
  static std::shared_ptr<Texture> LoadShared(const std::filesystem::path& path);
  // A 1 x 1 opaque white texture, shared by images without a sprite.
  static std::shared_ptr<Texture> White();
  // A black single-channel w x h texture.
  static std::shared_ptr<Texture> CreateR8(int width, int height, FilterMode filter = FilterMode::Bilinear,
                                           WrapMode wrap = WrapMode::Repeat);

  Texture(int width, int height, FilterMode filter, WrapMode wrap, TextureFormat format = TextureFormat::RGBA32);
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  std::string name;
  FilterMode filterMode = FilterMode::Bilinear;
  WrapMode wrapMode = WrapMode::Clamp;

  // Pixels outside the texture are ignored on write; reads clamp to the edge. On a
  // single-channel texture writes keep the red component.
  void SetPixel(int x, int y, Color c);
  void SetPixel32(int x, int y, Color32 c);
  Color GetPixel(int x, int y) const { return Color::From32(GetPixel32(x, y)); }
  Color32 GetPixel32(int x, int y) const;
  void Fill(Color c);
  // Rows bottom first; the span must hold width x height pixels (extra ones are ignored).
  void SetPixels32(std::span<const Color32> pixels);
  // RGBA textures only (empty for single-channel ones).
  const std::vector<Color32>& pixels() const { return *pixels_; }
  std::vector<Color32>& mutablePixels() {
    Own();
    return *pixels_;
  }
  // Single-channel textures only (empty for RGBA ones); rows bottom first.
  const std::vector<uint8_t>& bytes() const { return bytes_; }
  std::vector<uint8_t>& mutableBytes() { return bytes_; }
  // One row as RGBA, whatever the format; `out` holds width pixels.
  void ReadRow32(int y, Color32* out) const;

  // Sampling at texture coordinates (0..1, v up, pixel centres at (i + 0.5) / size) with
  // the texture's filter and wrap mode.
  Color Sample(float u, float v) const;
  // The red channel only (0..1), cheaper for masks.
  float SampleRed(float u, float v) const;
  // Marks uploaded copies stale; call after changing pixels.
  void Apply() { ++version_; }

  uint64_t id() const { return id_; }
  uint64_t version() const { return version_; }

 private:
  uint8_t RedAt(int x, int y) const;
  // Takes a copy of pixels shared with other textures before they change. Only a holder
  // can hand the buffer on, so a count of one means no other texture can see it.
  void Own() {
    if (pixels_.use_count() > 1) pixels_ = std::make_shared<std::vector<Color32>>(*pixels_);
  }
  int Wrap(int i, int n) const;

  int width_, height_;
  TextureFormat format_ = TextureFormat::RGBA32;
  std::shared_ptr<std::vector<Color32>> pixels_ = std::make_shared<std::vector<Color32>>();
  std::vector<uint8_t> bytes_;
  uint64_t id_;
  uint64_t version_ = 1;
};

}  // namespace tdw::render

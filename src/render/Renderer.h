#pragma once
// Drawing into one SDL renderer: textured, tinted triangles in screen pixels (origin at the
// bottom left, y up, like the rest of the engine), rectangular clipping and read-back of
// the frame. Textures are uploaded on first use and again after Texture::Apply().
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "render/Color.h"
#include "render/Rect.h"
#include "render/Texture.h"

struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Vertex;

namespace tdw::render {

struct Vertex {
  Vec2 position;  // screen pixels, y up
  Color color;
  Vec2 uv;        // texture coordinates, v up (row 0 of a texture is v = 0)
};

struct RectQuad;

// What a frame drew, counted as it is submitted, so benchmarks and tests can tell what a
// scene asks of the rasteriser. Areas are screen pixels inside the clip.
struct DrawCounts {
  int layers = 0;   // draws that cover the whole frame (clears included)
  int sprites = 0;  // other textured draws, texts apart
  int texts = 0;    // text images
  int glyphs = 0;   // the characters those texts show
  int fills = 0;    // other untextured draws
  int lines = 0;
  double spritePixels = 0, textPixels = 0, fillPixels = 0;
  int sdlCalls = 0;  // what SDL was handed: rectangle copies and fills, geometry batches
  int uploads = 0;   // textures (re)uploaded
  int64_t uploadedTexels = 0;
  int clipChanges = 0;
};

class Renderer {
 public:
  Renderer(SDL_Renderer* sdl, int width, int height);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  void SetSize(int width, int height) { width_ = width; height_ = height; }

  void Clear(Color c);
  // A null texture draws the vertex colours alone.
  void DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
  // corners: bottom-left, top-left, top-right, bottom-right. A repeating texture tiles
  // where uv leaves 0..1 (at most 64 repeats per axis).
  void DrawQuad(const Texture* texture, const Vec2 corners[4], Rect uv, Color color);
  void FillRect(Rect screenRect, Color color);
  // Sets the pixels of a rectangle to a colour, without blending and ignoring the clip.
  void ClearRect(Rect screenRect, Color color);
  // A one-pixel line in screen pixels, blended, inside the current clip.
  void DrawLine(Vec2 a, Vec2 b, Color color);

  // Clips later drawing to the intersection with the current clip.
  void PushClip(Rect screenRect);
  void PopClip();
  std::optional<Rect> currentClip() const;

  // The frame as an RGBA texture (row 0 at the bottom).
  std::shared_ptr<Texture> Capture();
  bool SavePng(const std::filesystem::path& path);
  // The frame as RGBA bytes, top row first, into `out` (width x height x 4 bytes). SDL reads
  // the render target: the software renderer copies its surface, a window's renderer waits
  // for the device to finish the frame.
  bool ReadPixels(std::span<uint8_t> out);

  // Draws made while one lives count as a text of `glyphs` characters.
  class TextDraw {
   public:
    TextDraw(Renderer& r, int glyphs) : r_(r) {
      ++r_.counts_.texts;
      r_.counts_.glyphs += glyphs;
      ++r_.textDepth_;
    }
    ~TextDraw() { --r_.textDepth_; }
    TextDraw(const TextDraw&) = delete;
    TextDraw& operator=(const TextDraw&) = delete;

   private:
    Renderer& r_;
  };
  // The frame being drawn so far, and the last frame ended by EndFrame.
  const DrawCounts& counts() const { return counts_; }
  const DrawCounts& lastFrameCounts() const { return lastFrame_; }

  // Drops uploaded copies of textures that no longer exist; the frame's counts move to
  // lastFrameCounts().
  void EndFrame();
  size_t cachedTextureCount() const { return cache_.size(); }
  SDL_Renderer* sdl() const { return sdl_; }

 private:
  struct Cached {
    std::weak_ptr<const Texture> owner;
    uint64_t version = 0;
    SDL_Texture* sdl = nullptr;
  };
  SDL_Texture* Upload(const Texture& t);
  void ApplyClip();
  void DrawRepeated(const Texture* texture, const Vec2 corners[4], Rect uv, Color color);
  // Draws an axis-aligned quad through SDL's rectangle copy; false when its texture
  // coordinates do not land on whole texels (the caller draws it as triangles then).
  bool DrawRectQuad(const Texture* texture, SDL_Texture* tex, const RectQuad& q);
  // Counts one draw by its screen box (y up).
  void Count(bool textured, float x0, float y0, float x1, float y1);

  SDL_Renderer* sdl_;
  int width_, height_;
  std::unordered_map<uint64_t, Cached> cache_;
  std::vector<Rect> clips_;
  std::vector<uint8_t> rgba_;
  // Scratch buffers reused by every draw.
  std::vector<SDL_Vertex> sdlVertices_;
  std::vector<Vertex> repeatVertices_;
  std::vector<int> repeatIndices_;
  std::vector<float> cutsU_, cutsV_;
  DrawCounts counts_, lastFrame_;
  int textDepth_ = 0;
};

// Saves RGBA pixels (row 0 at the bottom) as a PNG file.
bool SavePng(const Texture& texture, const std::filesystem::path& path);

}  // namespace tdw::render

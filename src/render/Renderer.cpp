#include "render/Renderer.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/Log.h"
#include "render/SurfacePixels.h"

namespace tdw::render {

Renderer::Renderer(SDL_Renderer* sdl, int width, int height) : sdl_(sdl), width_(width), height_(height) {
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

Renderer::~Renderer() {
  for (auto& [id, c] : cache_)
    if (c.sdl) SDL_DestroyTexture(c.sdl);
}

void Renderer::Clear(Color c) {
  auto b = c.To32();
  SDL_RenderSetClipRect(sdl_, nullptr);
  SDL_SetRenderDrawColor(sdl_, b.r, b.g, b.b, b.a);
  SDL_RenderClear(sdl_);
  ++counts_.layers;
  ++counts_.sdlCalls;
  ApplyClip();
}

void Renderer::Count(bool textured, float x0, float y0, float x1, float y1) {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  float cx0 = 0, cy0 = 0, cx1 = w, cy1 = h;
  if (!clips_.empty()) {
    const Rect& c = clips_.back();
    cx0 = std::max(cx0, c.xMin()), cy0 = std::max(cy0, c.yMin());
    cx1 = std::min(cx1, c.xMax()), cy1 = std::min(cy1, c.yMax());
  }
  const float ax0 = std::max(x0, cx0), ay0 = std::max(y0, cy0), ax1 = std::min(x1, cx1), ay1 = std::min(y1, cy1);
  if (!(ax1 > ax0) || !(ay1 > ay0)) return;
  const double area = static_cast<double>(ax1 - ax0) * static_cast<double>(ay1 - ay0);
  // Within a pixel of the frame's edges: a full-screen layer.
  if (ax0 <= 1 && ay0 <= 1 && ax1 >= w - 1 && ay1 >= h - 1) ++counts_.layers;
  else if (textDepth_ > 0) counts_.textPixels += area;
  else if (textured) ++counts_.sprites, counts_.spritePixels += area;
  else ++counts_.fills, counts_.fillPixels += area;
}

SDL_Texture* Renderer::Upload(const Texture& t) {
  auto it = cache_.find(t.id());
  if (it != cache_.end() && it->second.version == t.version() && it->second.sdl) return it->second.sdl;
  Cached& c = cache_[t.id()];
  if (c.sdl) {
    int w = 0, h = 0;
    SDL_QueryTexture(c.sdl, nullptr, nullptr, &w, &h);
    if (w != t.width() || h != t.height()) {
      SDL_DestroyTexture(c.sdl);
      c.sdl = nullptr;
    }
  }
  if (!c.sdl) {
    c.sdl = SDL_CreateTexture(sdl_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t.width(), t.height());
    if (!c.sdl) {
      engine::Log::Warning("[Renderer] Doku oluşturulamadı: {}", SDL_GetError());
      cache_.erase(t.id());
      return nullptr;
    }
    SDL_SetTextureBlendMode(c.sdl, SDL_BLENDMODE_BLEND);
  }
  SDL_SetTextureScaleMode(c.sdl, t.filterMode == FilterMode::Point ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
  // SDL wants the top row first.
  const int w = t.width(), h = t.height();
  rgba_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  for (int y = 0; y < h; ++y)
    t.ReadRow32(h - 1 - y, reinterpret_cast<Color32*>(rgba_.data() + static_cast<size_t>(y) * static_cast<size_t>(w) * 4));
  SDL_UpdateTexture(c.sdl, nullptr, rgba_.data(), w * 4);
  ++counts_.uploads;
  counts_.uploadedTexels += static_cast<int64_t>(w) * h;
  c.version = t.version();
  c.owner = t.weak_from_this();
  return c.sdl;
}

// An axis-aligned, evenly tinted quad made of two triangles, with texture coordinates that
// follow its axes and land on whole texels. Such quads go through SDL's rectangle copy,
// which samples texels exactly; SDL's software triangle path loses the last row and column
// of stretched pictures and can split a large quad along its diagonal.
struct RectQuad {
  float x0, y0, x1, y1;      // screen pixels, y up
  float u0, v0, u1, v1;      // at (x0, y0) and (x1, y1)
  Color color;
};

namespace {
bool AsRectQuad(std::span<const Vertex> vertices, const int* idx, RectQuad& out) {
  int corner[4];
  int n = 0;
  for (int k = 0; k < 6; ++k) {
    int i = idx[k];
    if (i < 0 || static_cast<size_t>(i) >= vertices.size()) return false;
    bool seen = false;
    for (int m = 0; m < n; ++m) seen = seen || corner[m] == i;
    if (seen) continue;
    if (n == 4) return false;
    corner[n++] = i;
  }
  if (n != 4) return false;
  const Vertex& a = vertices[static_cast<size_t>(corner[0])];
  float xs[2] = {a.position.x, a.position.x}, ys[2] = {a.position.y, a.position.y};
  for (int m = 1; m < 4; ++m) {
    const Vertex& v = vertices[static_cast<size_t>(corner[m])];
    if (!(v.color == a.color)) return false;
    xs[0] = std::min(xs[0], v.position.x), xs[1] = std::max(xs[1], v.position.x);
    ys[0] = std::min(ys[0], v.position.y), ys[1] = std::max(ys[1], v.position.y);
  }
  if (!(xs[1] > xs[0]) || !(ys[1] > ys[0])) return false;
  // One vertex on each corner of the box, u set by x alone and v by y alone.
  bool have[4] = {};
  float uAt[2] = {NAN, NAN}, vAt[2] = {NAN, NAN};
  for (int m = 0; m < 4; ++m) {
    const Vertex& v = vertices[static_cast<size_t>(corner[m])];
    int cx = v.position.x == xs[0] ? 0 : v.position.x == xs[1] ? 1 : -1;
    int cy = v.position.y == ys[0] ? 0 : v.position.y == ys[1] ? 1 : -1;
    if (cx < 0 || cy < 0 || have[cy * 2 + cx]) return false;
    have[cy * 2 + cx] = true;
    if (std::isnan(uAt[cx])) uAt[cx] = v.uv.x;
    else if (uAt[cx] != v.uv.x) return false;
    if (std::isnan(vAt[cy])) vAt[cy] = v.uv.y;
    else if (vAt[cy] != v.uv.y) return false;
  }
  out = {xs[0], ys[0], xs[1], ys[1], uAt[0], vAt[0], uAt[1], vAt[1], a.color};
  return true;
}

// A texture coordinate as a whole texel edge, when it is one (within a thousandth of a texel).
bool WholeTexel(float uv, int size, int& texel) {
  float t = uv * static_cast<float>(size);
  float r = std::round(t);
  if (std::fabs(t - r) > 1e-3f || r < 0 || r > static_cast<float>(size)) return false;
  texel = static_cast<int>(r);
  return true;
}
}  // namespace

bool Renderer::DrawRectQuad(const Texture* texture, SDL_Texture* tex, const RectQuad& q) {
  const float h = static_cast<float>(height_);
  // Edges on whole pixels: the renderer rounds a rectangle's position and size apart, so
  // two rectangles sharing an edge could otherwise leave a column of background between them.
  float x0 = std::round(q.x0), x1 = std::round(q.x1), y0 = std::round(q.y0), y1 = std::round(q.y1);
  if (x1 <= x0 || y1 <= y0) x0 = q.x0, x1 = q.x1, y0 = q.y0, y1 = q.y1;
  SDL_FRect dst{x0, h - y1, x1 - x0, y1 - y0};
  auto c = q.color.To32();
  if (!texture) {
    SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(sdl_, &dst);
    ++counts_.sdlCalls;
    return true;
  }
  if (!tex) return true;
  int tu0, tu1, tv0, tv1;
  if (!WholeTexel(q.u0, texture->width(), tu0) || !WholeTexel(q.u1, texture->width(), tu1) ||
      !WholeTexel(q.v0, texture->height(), tv0) || !WholeTexel(q.v1, texture->height(), tv1) || tu0 == tu1 ||
      tv0 == tv1)
    return false;
  int flip = SDL_FLIP_NONE;
  if (tu1 < tu0) std::swap(tu0, tu1), flip |= SDL_FLIP_HORIZONTAL;
  // v runs up, SDL's rows run down: a texture that is upright on screen has v1 > v0.
  if (tv1 < tv0) std::swap(tv0, tv1), flip |= SDL_FLIP_VERTICAL;
  SDL_Rect src{tu0, texture->height() - tv1, tu1 - tu0, tv1 - tv0};
  SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
  SDL_SetTextureAlphaMod(tex, c.a);
  SDL_RenderCopyExF(sdl_, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
  ++counts_.sdlCalls;
  SDL_SetTextureColorMod(tex, 255, 255, 255);
  SDL_SetTextureAlphaMod(tex, 255);
  return true;
}

void Renderer::DrawTriangles(const Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices) {
  if (vertices.empty()) return;
  SDL_Texture* tex = texture ? Upload(*texture) : nullptr;
  if (texture && !tex) return;
  {
    float x0 = vertices[0].position.x, x1 = x0, y0 = vertices[0].position.y, y1 = y0;
    for (const Vertex& p : vertices) {
      x0 = std::min(x0, p.position.x), x1 = std::max(x1, p.position.x);
      y0 = std::min(y0, p.position.y), y1 = std::max(y1, p.position.y);
    }
    Count(texture != nullptr, x0, y0, x1, y1);
  }
  // Kept between draws so a frame allocates nothing once the buffer has grown.
  std::vector<SDL_Vertex>& v = sdlVertices_;
  bool converted = false;
  auto emit = [&](size_t first, size_t end) {
    if (end <= first) return;
    if (!converted) {
      const float h = static_cast<float>(height_);
      v.resize(vertices.size());
      for (size_t i = 0; i < vertices.size(); ++i) {
        const Vertex& s = vertices[i];
        auto c = s.color.To32();
        v[i].position = {s.position.x, h - s.position.y};
        v[i].color = {c.r, c.g, c.b, c.a};
        v[i].tex_coord = {s.uv.x, 1.0f - s.uv.y};
      }
      converted = true;
    }
    ++counts_.sdlCalls;
    if (indices.empty())
      SDL_RenderGeometry(sdl_, tex, v.data() + first, static_cast<int>(end - first), nullptr, 0);
    else
      SDL_RenderGeometry(sdl_, tex, v.data(), static_cast<int>(v.size()), indices.data() + first,
                         static_cast<int>(end - first));
  };
  if (indices.empty() || indices.size() % 6 != 0) {
    emit(0, indices.empty() ? vertices.size() : indices.size());
    return;
  }
  // Triangles that are not rectangles are drawn in runs; a rectangle ends the run before
  // it, so the drawing order stays as given.
  size_t runStart = 0;
  for (size_t k = 0; k < indices.size(); k += 6) {
    RectQuad q;
    if (!AsRectQuad(vertices, indices.data() + k, q)) continue;
    emit(runStart, k);
    runStart = DrawRectQuad(texture, tex, q) ? k + 6 : k;
  }
  emit(runStart, indices.size());
}

namespace {
// Tiles a repeating texture over a quad whose texture coordinates leave 0..1: one cell per
// whole repeat, each with coordinates inside the texture (SDL clamps them otherwise).
constexpr int kMaxRepeatCells = 64;
}  // namespace

void Renderer::DrawRepeated(const Texture* texture, const Vec2 corners[4], Rect uv, Color color) {
  const float u0 = uv.xMin(), u1 = uv.xMax(), v0 = uv.yMin(), v1 = uv.yMax();
  // Cell boundaries along one axis: the ends and every whole number between them.
  auto cuts = [](float a, float b, std::vector<float>& out) {
    out.clear();
    out.push_back(0.0f);
    float lo = std::min(a, b), hi = std::max(a, b);
    float first = std::floor(lo) + 1.0f;
    int n = 0;
    for (float k = first; k < hi && n < kMaxRepeatCells - 1; k += 1.0f, ++n) out.push_back((k - a) / (b - a));
    if (a > b) std::reverse(out.begin() + 1, out.end());
    out.push_back(1.0f);
  };
  cuts(u0, u1, cutsU_);
  cuts(v0, v1, cutsV_);
  auto at = [&](float s, float t) {
    Vec2 bottom = corners[0] + (corners[3] - corners[0]) * s;
    Vec2 top = corners[1] + (corners[2] - corners[1]) * s;
    return bottom + (top - bottom) * t;
  };
  // Neighbouring cells overlap by half a pixel (the overlap stretches the cell's edge texels,
  // as coordinates outside 0..1 are refused): the rasteriser leaves a faint line of
  // background between cells that only share an edge.
  const float lenS = Vec2::Distance(corners[0], corners[3]), lenT = Vec2::Distance(corners[0], corners[1]);
  const float padS = lenS > 1 ? 0.5f / lenS : 0, padT = lenT > 1 ? 0.5f / lenT : 0;
  repeatVertices_.clear();
  repeatIndices_.clear();
  for (size_t j = 0; j + 1 < cutsV_.size(); ++j) {
    for (size_t i = 0; i + 1 < cutsU_.size(); ++i) {
      float sa = cutsU_[i], sb = cutsU_[i + 1], ta = cutsV_[j], tb = cutsV_[j + 1];
      float ua = u0 + (u1 - u0) * sa, ub = u0 + (u1 - u0) * sb;
      float va = v0 + (v1 - v0) * ta, vb = v0 + (v1 - v0) * tb;
      // Shift the cell into 0..1 by the whole repeat it lies in.
      float ku = std::floor((ua + ub) * 0.5f), kv = std::floor((va + vb) * 0.5f);
      // Rounding can leave a coordinate a hair outside 0..1, which the renderer refuses
      // for the whole batch.
      ua = std::clamp(ua - ku, 0.0f, 1.0f), ub = std::clamp(ub - ku, 0.0f, 1.0f);
      va = std::clamp(va - kv, 0.0f, 1.0f), vb = std::clamp(vb - kv, 0.0f, 1.0f);
      if (i + 2 < cutsU_.size()) sb += padS;
      if (j + 2 < cutsV_.size()) tb += padT;
      int base = static_cast<int>(repeatVertices_.size());
      repeatVertices_.push_back({at(sa, ta), color, {ua, va}});
      repeatVertices_.push_back({at(sa, tb), color, {ua, vb}});
      repeatVertices_.push_back({at(sb, tb), color, {ub, vb}});
      repeatVertices_.push_back({at(sb, ta), color, {ub, va}});
      for (int k : {0, 1, 2, 2, 3, 0}) repeatIndices_.push_back(base + k);
    }
  }
  DrawTriangles(texture, repeatVertices_, repeatIndices_);
}

void Renderer::DrawQuad(const Texture* texture, const Vec2 corners[4], Rect uv, Color color) {
  constexpr float eps = 1e-4f;
  if (texture && texture->wrapMode == WrapMode::Repeat &&
      (std::min(uv.xMin(), uv.xMax()) < -eps || std::max(uv.xMin(), uv.xMax()) > 1 + eps ||
       std::min(uv.yMin(), uv.yMax()) < -eps || std::max(uv.yMin(), uv.yMax()) > 1 + eps) &&
      uv.width != 0 && uv.height != 0) {
    DrawRepeated(texture, corners, uv, color);
    return;
  }
  Vertex v[4] = {
      {corners[0], color, {uv.xMin(), uv.yMin()}},
      {corners[1], color, {uv.xMin(), uv.yMax()}},
      {corners[2], color, {uv.xMax(), uv.yMax()}},
      {corners[3], color, {uv.xMax(), uv.yMin()}},
  };
  static constexpr int idx[6] = {0, 1, 2, 2, 3, 0};
  DrawTriangles(texture, v, idx);
}

void Renderer::FillRect(Rect r, Color color) {
  Vec2 c[4] = {{r.xMin(), r.yMin()}, {r.xMin(), r.yMax()}, {r.xMax(), r.yMax()}, {r.xMax(), r.yMin()}};
  DrawQuad(nullptr, c, {0, 0, 1, 1}, color);
}

void Renderer::ClearRect(Rect r, Color c) {
  auto b = c.To32();
  int x0 = static_cast<int>(std::floor(r.xMin())), x1 = static_cast<int>(std::ceil(r.xMax()));
  int y0 = static_cast<int>(std::floor(height_ - r.yMax())), y1 = static_cast<int>(std::ceil(height_ - r.yMin()));
  if (x1 <= x0 || y1 <= y0) return;
  SDL_Rect sr{x0, y0, x1 - x0, y1 - y0};
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(sdl_, b.r, b.g, b.b, b.a);
  SDL_RenderFillRect(sdl_, &sr);
  ++counts_.sdlCalls;
  if (x0 <= 0 && y0 <= 0 && x1 >= width_ && y1 >= height_) ++counts_.layers;
  else ++counts_.fills, counts_.fillPixels += static_cast<double>(x1 - x0) * (y1 - y0);
  SDL_SetRenderDrawBlendMode(sdl_, SDL_BLENDMODE_BLEND);
}

void Renderer::DrawLine(Vec2 a, Vec2 b, Color color) {
  auto c = color.To32();
  if (c.a == 0) return;
  const float h = static_cast<float>(height_);
  SDL_SetRenderDrawColor(sdl_, c.r, c.g, c.b, c.a);
  SDL_RenderDrawLineF(sdl_, a.x, h - a.y, b.x, h - b.y);
  ++counts_.lines;
  ++counts_.sdlCalls;
}

void Renderer::PushClip(Rect r) {
  if (!clips_.empty()) r = Rect::Intersect(clips_.back(), r);
  clips_.push_back(r);
  ApplyClip();
}

void Renderer::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  ApplyClip();
}

std::optional<Rect> Renderer::currentClip() const {
  if (clips_.empty()) return std::nullopt;
  return clips_.back();
}

void Renderer::ApplyClip() {
  ++counts_.clipChanges;
  if (clips_.empty()) {
    SDL_RenderSetClipRect(sdl_, nullptr);
    return;
  }
  const Rect& r = clips_.back();
  int x0 = static_cast<int>(std::floor(r.xMin())), x1 = static_cast<int>(std::ceil(r.xMax()));
  int y0 = static_cast<int>(std::floor(height_ - r.yMax())), y1 = static_cast<int>(std::ceil(height_ - r.yMin()));
  // An empty clip must still clip everything; SDL treats a zero-sized rect as "no clip".
  SDL_Rect sr{x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
  if (r.Empty()) sr = {-10, -10, 1, 1};
  SDL_RenderSetClipRect(sdl_, &sr);
}

std::shared_ptr<Texture> Renderer::Capture() {
  auto tex = Texture::Create(width_, height_);
  std::vector<uint8_t> buf(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  if (SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, buf.data(), width_ * 4) != 0) {
    engine::Log::Warning("[Renderer] Kare okunamadı: {}", SDL_GetError());
    return nullptr;
  }
  auto& px = tex->mutablePixels();
  for (int y = 0; y < height_; ++y)
    std::memcpy(px.data() + static_cast<size_t>(y) * static_cast<size_t>(width_),
                buf.data() + static_cast<size_t>(height_ - 1 - y) * static_cast<size_t>(width_) * 4,
                static_cast<size_t>(width_) * 4);
  tex->Apply();
  return tex;
}

bool Renderer::ReadPixels(std::span<uint8_t> out) {
  if (out.size() < static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4) return false;
  return SDL_RenderReadPixels(sdl_, nullptr, SDL_PIXELFORMAT_RGBA32, out.data(), width_ * 4) == 0;
}

bool Renderer::SavePng(const std::filesystem::path& path) {
  auto tex = Capture();
  return tex && render::SavePng(*tex, path);
}

void Renderer::EndFrame() {
  lastFrame_ = counts_;
  counts_ = {};
  for (auto it = cache_.begin(); it != cache_.end();) {
    if (it->second.owner.expired()) {
      if (it->second.sdl) SDL_DestroyTexture(it->second.sdl);
      it = cache_.erase(it);
    } else {
      ++it;
    }
  }
}

bool SavePng(const Texture& texture, const std::filesystem::path& path) {
  SDL_Surface* s = SurfaceFromTexture(texture);
  if (!s) return false;
  std::error_code ec;
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
  bool ok = IMG_SavePNG(s, path.string().c_str()) == 0;
  if (!ok) engine::Log::Warning("[Renderer] PNG yazılamadı: {} ({})", path.string(), IMG_GetError());
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace tdw::render

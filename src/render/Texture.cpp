/*
 * Holds pictures as RGBA pixels or as one red byte per pixel, and the pixel methods branch on that
 * format. Files arrive through SDL surfaces, whose rows are turned over on the way in and again on
 * the way out. LoadShared keeps decoded pixels by path under a mutex, so several textures can hold
 * one buffer; the methods that change RGBA pixels call Own() before they write. Sampling brings
 * texel coordinates into range by the wrap mode before it reads them.
 */
#include "render/Texture.h"

#include "render/SurfacePixels.h"

#include <SDL.h>
#include <SDL_image.h>

#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>
#include <string>

#include "engine/Log.h"

namespace tdw::render {

namespace {
// Ids only tell textures apart in upload caches; they carry no other state.
std::atomic<uint64_t> gNextTextureId{1};
}  // namespace

// Sizes below one are raised to one, so there is always a texel to clamp to and Wrap never takes a
// remainder by zero. Only the buffer of the chosen format is sized.
Texture::Texture(int width, int height, FilterMode filter, WrapMode wrap, TextureFormat format)
    : filterMode(filter), wrapMode(wrap), width_(std::max(1, width)), height_(std::max(1, height)), format_(format),
      id_(gNextTextureId++) {
  size_t n = static_cast<size_t>(width_) * static_cast<size_t>(height_);
  if (format_ == TextureFormat::R8) bytes_.assign(n, 0);
  else pixels_->resize(n);
}

std::shared_ptr<Texture> Texture::CreateR8(int width, int height, FilterMode filter, WrapMode wrap) {
  return std::make_shared<Texture>(width, height, filter, wrap, TextureFormat::R8);
}

std::shared_ptr<Texture> Texture::Create(int width, int height, FilterMode filter, WrapMode wrap) {
  return std::make_shared<Texture>(width, height, filter, wrap);
}

std::shared_ptr<Texture> Texture::White() {
  auto t = Create(1, 1, FilterMode::Point);
  t->Fill(Color::White());
  return t;
}

std::shared_ptr<Texture> TextureFromSurface(SDL_Surface* surface) {
  if (!surface) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(surface);
  if (!rgba) return nullptr;
  auto tex = Texture::Create(rgba->w, rgba->h);
  SDL_LockSurface(rgba);
  const auto* base = static_cast<const uint8_t*>(rgba->pixels);
  auto& pixels = tex->mutablePixels();
  // In a picture three rows high, texture row 0 is read from surface row 2. Source rows are
  // stepped by pitch because a surface may pad its rows, while texture rows are packed.
  for (int y = 0; y < rgba->h; ++y) {
    // Files store the top row first; textures keep row 0 at the bottom.
    const auto* row = reinterpret_cast<const Color32*>(base + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(rgba->h - 1 - y));
    std::copy(row, row + rgba->w, pixels.begin() + static_cast<long>(y) * rgba->w);
  }
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  return tex;
}

SDL_Surface* SurfaceFromTexture(const Texture& texture) {
  const int w = texture.width(), h = texture.height();
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  SDL_LockSurface(s);
  // The same turn in the other direction: surface row 0 receives the texture's last row. ReadRow32
  // expands one-byte textures to grey, so both formats can be written out.
  for (int y = 0; y < h; ++y)
    texture.ReadRow32(h - 1 - y, reinterpret_cast<Color32*>(static_cast<uint8_t*>(s->pixels) +
                                                            static_cast<size_t>(s->pitch) * static_cast<size_t>(y)));
  SDL_UnlockSurface(s);
  return s;
}

std::shared_ptr<Texture> Texture::Load(const std::filesystem::path& path) {
  SDL_Surface* loaded = IMG_Load(path.string().c_str());
  if (!loaded) {
    engine::Log::Warning("[Texture] Resim okunamadı: {} ({})", path.string(), IMG_GetError());
    return nullptr;
  }
  return TextureFromSurface(loaded);
}

namespace {
// Decoded game pictures by file, with the size and change time they were read at.
struct DecodedPicture {
  // Size and change time together decide whether an entry still matches its file.
  off_t size = 0;
  timespec changed{};
  int width = 0, height = 0;
  std::shared_ptr<std::vector<Color32>> pixels;  // shared with the textures made from it
};
std::mutex gDecodedMutex;
std::map<std::string, std::shared_ptr<const DecodedPicture>, std::less<>> gDecoded;
}  // namespace

// Returns a new texture on each call, with its own id and settings, while the decoded pixels are
// reused as long as the file is unchanged.
std::shared_ptr<Texture> Texture::LoadShared(const std::filesystem::path& path) {
  const std::string key = path.string();
  struct stat st {};
  // A file that cannot be examined has no size or time to compare, so it bypasses the cache and
  // Load reports any failure.
  if (::stat(key.c_str(), &st) != 0) return Load(path);
  std::shared_ptr<const DecodedPicture> hit;
  {
    // Held only for the lookup, so decoding one picture does not block others. The copied pointer
    // keeps the entry alive if another thread replaces it meanwhile.
    std::lock_guard lock(gDecodedMutex);
    if (auto it = gDecoded.find(key); it != gDecoded.end()) hit = it->second;
  }
  if (!hit || hit->size != st.st_size || hit->changed.tv_sec != st.st_mtim.tv_sec ||
      hit->changed.tv_nsec != st.st_mtim.tv_nsec) {
    auto tex = Load(path);
    if (!tex) return nullptr;
    auto decoded = std::make_shared<DecodedPicture>();
    // These values were taken before decoding. If the file changes in between, the stored time is
    // the older one and the next call reads the file again.
    decoded->size = st.st_size;
    decoded->changed = st.st_mtim;
    decoded->width = tex->width();
    decoded->height = tex->height();
    decoded->pixels = tex->pixels_;
    std::lock_guard lock(gDecodedMutex);
    gDecoded[key] = std::move(decoded);
    return tex;
  }
  // Made at one pixel and then given the decoded ones: at its full size it would first clear
  // a buffer of its own only to drop it (every ship's rings, in a burst of logins).
  auto tex = Create(1, 1);
  // Size and buffer must change together, since every pixel index is computed from width_ and
  // trusted against the buffer.
  tex->width_ = hit->width;
  tex->height_ = hit->height;
  tex->pixels_ = hit->pixels;
  return tex;
}

void Texture::SetPixel(int x, int y, Color c) { SetPixel32(x, y, c.To32()); }

void Texture::SetPixel32(int x, int y, Color32 c) {
  // Writes outside the picture are dropped, whereas GetPixel32 clamps to the nearest edge pixel.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  if (format_ == TextureFormat::R8) bytes_[i] = c.r;
  else {
    // The buffer may also belong to the decoded cache and to other textures, so it must be claimed
    // before the write.
    Own();
    (*pixels_)[i] = c;
  }
}

Color32 Texture::GetPixel32(int x, int y) const {
  x = std::clamp(x, 0, width_ - 1);
  y = std::clamp(y, 0, height_ - 1);
  size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  // One-byte textures read as opaque grey.
  if (format_ == TextureFormat::R8) return {bytes_[i], bytes_[i], bytes_[i], 255};
  return (*pixels_)[i];
}

void Texture::Fill(Color c) {
  Color32 b = c.To32();
  if (format_ == TextureFormat::R8) std::fill(bytes_.begin(), bytes_.end(), b.r);
  else {
    Own();
    std::fill(pixels_->begin(), pixels_->end(), b);
  }
}

void Texture::SetPixels32(std::span<const Color32> pixels) {
  if (format_ == TextureFormat::R8) {
    // Surplus input is ignored, and a short input leaves the remaining pixels as they were.
    size_t n = std::min(pixels.size(), bytes_.size());
    for (size_t i = 0; i < n; ++i) bytes_[i] = pixels[i].r;
    return;
  }
  Own();
  size_t n = std::min(pixels.size(), pixels_->size());
  std::copy(pixels.begin(), pixels.begin() + static_cast<long>(n), pixels_->begin());
}

// `out` must have room for width() pixels; a row outside the picture gives the nearest edge row.
void Texture::ReadRow32(int y, Color32* out) const {
  y = std::clamp(y, 0, height_ - 1);
  size_t base = static_cast<size_t>(y) * static_cast<size_t>(width_);
  if (format_ == TextureFormat::R8) {
    for (int x = 0; x < width_; ++x) {
      uint8_t b = bytes_[base + static_cast<size_t>(x)];
      out[x] = {b, b, b, 255};
    }
    return;
  }
  std::copy(pixels_->begin() + static_cast<long>(base), pixels_->begin() + static_cast<long>(base + static_cast<size_t>(width_)), out);
}

int Texture::Wrap(int i, int n) const {
  if (wrapMode == WrapMode::Repeat) {
    // The remainder keeps the sign of i, so -1 in a row of 4 stays -1 and needs n added to become
    // 3. Clamping would give 0.
    i %= n;
    return i < 0 ? i + n : i;
  }
  return std::clamp(i, 0, n - 1);
}

// Does no range check: callers pass coordinates that have been through Wrap.
uint8_t Texture::RedAt(int x, int y) const {
  size_t i = static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x);
  return format_ == TextureFormat::R8 ? bytes_[i] : (*pixels_)[i].r;
}

namespace {
// Texel coordinate of u (pixel centres at (i + 0.5) / n), split into the lower texel and the
// weight of the upper one.
inline void Split(float u, int n, int& i0, float& t) {
  // With n = 4, u = 0.5 gives f = 1.5: texel 1, with a weight of 0.5 for texel 2. At u = 0 the
  // lower texel is -1, which is why callers wrap both neighbours.
  float f = u * static_cast<float>(n) - 0.5f;
  float fl = std::floor(f);
  t = f - fl;
  i0 = static_cast<int>(fl);
}
// NaN is the one value unequal to itself; it becomes 0 here because clamp would let it through.
inline float Clamp01(float v) { return v != v ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

float Texture::SampleRed(float u, float v) const {
  // Rejected early, since converting an infinite or NaN float to int is undefined.
  if (!std::isfinite(u) || !std::isfinite(v)) return 0;
  if (filterMode == FilterMode::Point) {
    // Floor rather than a plain cast: u = -0.1 across 4 texels is -0.4, which must land on texel
    // -1 and not on 0.
    int x = Wrap(static_cast<int>(std::floor(u * static_cast<float>(width_))), width_);
    int y = Wrap(static_cast<int>(std::floor(v * static_cast<float>(height_))), height_);
    return RedAt(x, y) / 255.0f;
  }
  int x0, y0;
  float tx, ty;
  Split(u, width_, x0, tx);
  Split(v, height_, y0, ty);
  int xa = Wrap(x0, width_), xb = Wrap(x0 + 1, width_), ya = Wrap(y0, height_), yb = Wrap(y0 + 1, height_);
  // Blends along x in the lower row, then the upper row, then between them by ty. Bytes widen to
  // int before subtracting, so a step down from 200 to 0 is -200, and tx = 0.25 gives 150.
  float a = RedAt(xa, ya) + (RedAt(xb, ya) - RedAt(xa, ya)) * tx;
  float b = RedAt(xa, yb) + (RedAt(xb, yb) - RedAt(xa, yb)) * tx;
  return Clamp01((a + (b - a) * ty) / 255.0f);
}

// Follows the same steps as SampleRed on all four channels; coordinates that are not finite give
// the clear colour.
Color Texture::Sample(float u, float v) const {
  if (!std::isfinite(u) || !std::isfinite(v)) return Color::Clear();
  if (filterMode == FilterMode::Point) {
    int x = Wrap(static_cast<int>(std::floor(u * static_cast<float>(width_))), width_);
    int y = Wrap(static_cast<int>(std::floor(v * static_cast<float>(height_))), height_);
    return GetPixel(x, y);
  }
  int x0, y0;
  float tx, ty;
  Split(u, width_, x0, tx);
  Split(v, height_, y0, ty);
  int xa = Wrap(x0, width_), xb = Wrap(x0 + 1, width_), ya = Wrap(y0, height_), yb = Wrap(y0 + 1, height_);
  Color a = Color::Lerp(GetPixel(xa, ya), GetPixel(xb, ya), tx);
  Color b = Color::Lerp(GetPixel(xa, yb), GetPixel(xb, yb), tx);
  return Color::Lerp(a, b, ty);
}

}  // namespace tdw::render

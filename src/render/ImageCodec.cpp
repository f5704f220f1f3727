/*
 * Tells picture formats apart and reads sizes from raw header bytes without decoding, while
 * SDL_image does the real decoding and encoding. HeaderSize picks its parser through KindOf,
 * whereas Decode leaves the format to SDL_image. EncodePng hands SDL a write-only stream whose
 * callbacks append to a local string.
 */
#include "render/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cstring>

#include "render/SurfacePixels.h"

namespace tdw::render {

namespace {

constexpr unsigned char kPngSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// Needs at + n within b, which callers check first. The bytes 01 2C give 1 << 8 | 44 = 300.
uint32_t BigEndian(std::string_view b, size_t at, int n) {
  uint32_t v = 0;
  for (int i = 0; i < n; ++i) v = v << 8 | static_cast<unsigned char>(b[at + static_cast<size_t>(i)]);
  return v;
}

// Appends what SDL writes to a text.
size_t WriteToString(SDL_RWops* rw, const void* data, size_t size, size_t count) {
  auto* out = static_cast<std::string*>(rw->hidden.unknown.data1);
  out->append(static_cast<const char*>(data), size * count);
  // SDL counts written objects, not bytes, and takes a smaller number as a failed write.
  return count;
}
// Frees only the stream; the string belongs to EncodePng.
int CloseWriter(SDL_RWops* rw) {
  SDL_FreeRW(rw);
  return 0;
}
// The text only grows: it has no size or position to tell and nothing to read back.
Sint64 NoSize(SDL_RWops*) { return -1; }
Sint64 NoSeek(SDL_RWops*, Sint64, int) { return -1; }
size_t NoRead(SDL_RWops*, void*, size_t, size_t) { return 0; }

}  // namespace

ImageKind ImageCodec::KindOf(std::string_view bytes) {
  if (bytes.size() >= 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return ImageKind::Png;
  if (bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF && static_cast<unsigned char>(bytes[1]) == 0xD8 &&
      static_cast<unsigned char>(bytes[2]) == 0xFF)
    return ImageKind::Jpeg;
  return ImageKind::Unknown;
}

std::optional<ImageCodec::Size> ImageCodec::HeaderSize(std::string_view b) {
  switch (KindOf(b)) {
    case ImageKind::Png:
      // Signature, then the IHDR chunk: length, type, width, height.
      if (b.size() < 24 || b.substr(12, 4) != "IHDR") return std::nullopt;
      // Capped because a larger unsigned value would turn negative as an int.
      return Size{static_cast<int>(std::min<uint32_t>(BigEndian(b, 16, 4), INT32_MAX)),
                  static_cast<int>(std::min<uint32_t>(BigEndian(b, 20, 4), INT32_MAX))};
    case ImageKind::Jpeg: {
      // Starts after the two-byte start marker and hops from segment to segment.
      size_t i = 2;
      while (i + 4 <= b.size()) {
        if (static_cast<unsigned char>(b[i]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(b[i + 1]);
        if (marker == 0xFF) {  // fill byte
          ++i;
          continue;
        }
        const uint32_t length = BigEndian(b, i + 2, 2);
        // C4, C8 and CC lie in the frame range but carry no picture size.
        const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame) {
          // Height sits at i + 5 and width at i + 7, so nine bytes must be present.
          if (i + 9 > b.size()) return std::nullopt;
          return Size{static_cast<int>(BigEndian(b, i + 7, 2)), static_cast<int>(BigEndian(b, i + 5, 2))};
        }
        if (length < 2) return std::nullopt;
        // The length counts its own two bytes but not the marker: length 16 at i = 2 leads to 20.
        i += 2 + length;
      }
      return std::nullopt;
    }
    case ImageKind::Unknown:
      break;
  }
  return std::nullopt;
}

std::shared_ptr<Texture> ImageCodec::Decode(std::string_view bytes) {
  if (bytes.empty() || bytes.size() > static_cast<size_t>(INT32_MAX)) return nullptr;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) return nullptr;
  // The 1 makes SDL_image close the stream, also when loading fails.
  auto tex = TextureFromSurface(IMG_Load_RW(rw, 1));
  if (tex) tex->Apply();
  return tex;
}

std::string ImageCodec::EncodePng(const Texture& texture) {
  SDL_Surface* s = SurfaceFromTexture(texture);
  if (!s) return {};
  std::string out;
  SDL_RWops* rw = SDL_AllocRW();
  bool ok = false;
  if (rw) {
    *rw = SDL_RWops{};
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->size = NoSize;
    rw->seek = NoSeek;
    rw->read = NoRead;
    rw->write = WriteToString;
    rw->close = CloseWriter;
    rw->hidden.unknown.data1 = &out;
    ok = IMG_SavePNG_RW(s, rw, 1) == 0;
  }
  SDL_FreeSurface(s);
  // Drops a partly written picture, so that empty means failure.
  if (!ok) out.clear();
  return out;
}

}  // namespace tdw::render

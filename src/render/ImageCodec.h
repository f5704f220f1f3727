#pragma once
// Pictures held as bytes in memory: judging their kind by their signature, reading the size
// their header declares, decoding them into a texture and encoding a texture as PNG.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "render/Texture.h"

namespace tdw::render {

enum class ImageKind { Unknown, Png, Jpeg };

struct ImageCodec {
  // By the first bytes: the 8-byte PNG signature, or the JPEG start-of-image marker FF D8 FF.
  static ImageKind KindOf(std::string_view bytes);
  // Width and height from the header (PNG IHDR, JPEG start-of-frame); none when the bytes are
  // neither or the header is cut short.
  struct Size {
    int width = 0, height = 0;
  };
  static std::optional<Size> HeaderSize(std::string_view bytes);
  // The decoded picture (row 0 at the bottom), or null when the bytes do not decode.
  static std::shared_ptr<Texture> Decode(std::string_view bytes);
  // The texture as PNG bytes; empty when encoding failed.
  static std::string EncodePng(const Texture& texture);
};

}  // namespace tdw::render

/*
 * Finds the part of a picture that is opaque enough to matter and makes a new sprite over the same
 * texture covering just that part. A request first looks in the current world's cache; on a miss
 * the pixels are scanned and the outcome is stored. Pictures that are unreadable, empty or already
 * nearly full come back unchanged, and that outcome is stored too, so they are not scanned again.
 * Without a current world each request scans anew.
 */
#include "game/panels/common/IconAutoFit.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/World.h"
#include "render/Sprite.h"
#include "ui/Image.h"
#include "util/NumberFormat.h"
#include "util/Rounding.h"

namespace tdw {
namespace {

struct Block {
  int x, y, width, height;
};

// The picture's pixels row by row from the bottom; throws when the texture cannot give them.
std::vector<render::Color32> ReadBlock(const render::Sprite& s, const Block& b) {
  const auto& tex = s.texture();
  if (!tex) throw std::runtime_error("the picture has no texture");
  if (b.x < 0 || b.y < 0 || b.x + b.width > tex->width() || b.y + b.height > tex->height())
    throw std::out_of_range("the rectangle lies outside the texture");
  // The buffer holds a whole texture row, of which only the block's columns are kept.
  std::vector<render::Color32> row(static_cast<size_t>(tex->width()));
  std::vector<render::Color32> out;
  out.reserve(static_cast<size_t>(b.width) * static_cast<size_t>(b.height));
  for (int y = b.y; y < b.y + b.height; ++y) {
    tex->ReadRow32(y, row.data());
    out.insert(out.end(), row.begin() + b.x, row.begin() + b.x + b.width);
  }
  return out;
}

std::shared_ptr<render::Sprite> Trim(const std::shared_ptr<render::Sprite>& picture) {
  const render::Rect r = picture->rect();
  const Block b{util::RoundToInt(r.x), util::RoundToInt(r.y), util::RoundToInt(r.width), util::RoundToInt(r.height)};
  if (b.width < 1 || b.height < 1) return picture;
  std::vector<render::Color32> px;
  try {
    px = ReadBlock(*picture, b);
  } catch (const std::exception& e) {
    engine::Log::Warning("[IconAutoFit] '{}' piksellerine erişilemiyor; bu ikonun kırpılması atlandı. ({}: {})",
                         picture->name, "ReadError", e.what());
    return picture;
  }
  // 0.5 * 255 = 127.5 is cut to 127, so alpha 127 still counts as margin and 128 as content.
  const uint8_t threshold = static_cast<uint8_t>(IconAutoFit::AlphaThreshold * 255.0f);
  // The bounds start inverted, so the first content pixel sets all four; maxX still at -1
  // afterwards means that none was found.
  int minX = b.width, maxX = -1, minY = b.height, maxY = -1;
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      if (px[static_cast<size_t>(y) * static_cast<size_t>(b.width) + static_cast<size_t>(x)].a <= threshold) continue;
      minX = std::min(minX, x);
      maxX = std::max(maxX, x);
      minY = std::min(minY, y);
      maxY = std::max(maxY, y);
    }
  if (maxX < 0) return picture;
  const int cw = maxX - minX + 1, ch = maxY - minY + 1;
  // The fuller direction decides. In a 64x64 picture, content of 40x63 gives 63/64 = 0.98 and
  // stays whole, while 40x60 gives 0.94 and is trimmed.
  const float fill = std::max(static_cast<float>(cw) / static_cast<float>(b.width),
                              static_cast<float>(ch) / static_cast<float>(b.height));
  engine::Log::Info("[IconAutoFit] '{}' kendi kutusunda dolum oranı={} ({}x{} → içerik {}x{}).", picture->name,
                    util::ToText(fill, "F2"), b.width, b.height, cw, ch);
  if (fill >= IconAutoFit::TrimSkipThreshold) return picture;
  // The bounds count from the block's corner, so the block's own offset is added to get texture
  // coordinates.
  auto trimmed = render::Sprite::Create(
      picture->texture(),
      render::Rect{static_cast<float>(b.x + minX), static_cast<float>(b.y + minY), static_cast<float>(cw),
                   static_cast<float>(ch)},
      {0.5f, 0.5f}, picture->pixelsPerUnit());
  trimmed->name = picture->name;
  engine::Log::Info("[IconAutoFit] '{}' içindeki gerçek boşluk kırpıldı.", picture->name);
  return trimmed;
}

}  // namespace

IconAutoFit::Cache* IconAutoFit::CurrentCache() {
  auto* w = engine::World::Current();
  return w ? &w->Service<Cache>() : nullptr;
}

std::shared_ptr<render::Sprite> IconAutoFit::GetTrimmedSprite(const std::shared_ptr<render::Sprite>& picture) {
  if (!picture) return picture;
  Cache* cache = CurrentCache();
  if (cache) {
    auto it = cache->trimmed.find(picture.get());
    // A freed picture's address may be reused: the entry counts only while its source lives.
    if (it != cache->trimmed.end() && it->second.first.lock() == picture) return it->second.second;
  }
  auto result = Trim(picture);
  if (cache) {
    ++cache->scans;
    // Overwrites a stale entry left under a reused address. The source is held weakly, but when
    // the result is the source itself, the entry keeps it alive.
    cache->trimmed[picture.get()] = {picture, result};
  }
  return result;
}

void IconAutoFit::ApplyNormalized(ui::Image* image, const std::shared_ptr<render::Sprite>& picture) {
  if (!image) return;
  if (!picture) {
    image->sprite = nullptr;
  } else {
    image->sprite = GetTrimmedSprite(picture);
    // The trimmed content may have other proportions than the picture and is stretched to the
    // image's rectangle.
    image->preserveAspect = false;
  }
  image->transform().localScale = {1, 1, 1};
}

}  // namespace tdw

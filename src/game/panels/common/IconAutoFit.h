#pragma once
// Puts item, ammunition, harpoon and buff pictures into interface images after cutting away
// their transparent margin, so pictures drawn with wide empty borders fill their cells like
// the others. Each picture is scanned once per world; later requests are a map lookup.
#include <memory>
#include <unordered_map>

namespace tdw::render {
class Sprite;
}
namespace tdw::ui {
class Image;
}

namespace tdw {

class IconAutoFit {
 public:
  static constexpr float AlphaThreshold = 0.5f;
  // A picture whose content already fills this share of one direction is left whole.
  static constexpr float TrimSkipThreshold = 0.97f;

  // Shows the trimmed picture (or clears the image without one) and resets its scale.
  static void ApplyNormalized(ui::Image* image, const std::shared_ptr<render::Sprite>& picture);
  // The picture to show for this one: a picture of its content, or the picture itself.
  static std::shared_ptr<render::Sprite> GetTrimmedSprite(const std::shared_ptr<render::Sprite>& picture);

  // The results kept for the current world, by source picture.
  struct Cache {
    std::unordered_map<const render::Sprite*, std::pair<std::weak_ptr<render::Sprite>, std::shared_ptr<render::Sprite>>>
        trimmed;
    int scans = 0;
  };
  static Cache* CurrentCache();
};

}  // namespace tdw

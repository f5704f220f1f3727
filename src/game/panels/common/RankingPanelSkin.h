#pragma once
// The theme kit's font lookup: restyled panels take the font their existing labels use.
#include <memory>

namespace tdw {

namespace engine {
class GameObject;
}
namespace ui {
struct Font;
}

class RankingPanelSkin {
 public:
  RankingPanelSkin() = delete;
  // The font of the first label on t or below it (depth first, inactive objects included);
  // null when there is none (or the label uses the default font).
  static std::shared_ptr<const ui::Font> FontOf(const engine::GameObject* t);
};

}  // namespace tdw

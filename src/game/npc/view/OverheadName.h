#pragma once
// The name drawn over a computer ship or a sea monster, above its hit-point bar: a bold,
// dark-rimmed world label. Clients only; the dedicated server gets none.
namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine
namespace tdw::ui {
class Text;
}

namespace tdw {

struct OverheadName {
  static constexpr int SortingOrder = 22;  // over the bar
  // "NameLabel" under `owner` at height `y`; null in batch mode.
  static ui::Text* Add(engine::World& world, engine::GameObject& owner, float y);
};

}  // namespace tdw

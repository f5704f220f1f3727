#pragma once
// Arranges a ship's nameplate in one row: the rank icon and the guild tag left of the name,
// the battle-point icon right of it, on the horizontal local axis (each element keeps its own
// height). It runs after the frame's other work and arranges again only when an element
// changed (shown, picture, text or its font, size or style, scale, or a sideways move from
// outside); "-legacyperf" arranges every frame.
#include <memory>
#include <string>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"

namespace tdw::render {
class Sprite;
class SpriteRenderer;
}  // namespace tdw::render
namespace tdw::ui {
struct Font;
class RectTransform;
class Text;
}  // namespace tdw::ui

namespace tdw {

class NameplateLayout : public engine::Component {
 public:
  // One element and its state at the last check.
  struct Elem {
    engine::Handle<engine::GameObject> t;
    engine::Handle<ui::Text> tmp;
    engine::Handle<render::SpriteRenderer> sr;
    engine::Handle<ui::RectTransform> rt;
    bool cached = false;
    bool active = false;
    bool srEnabled = false;
    std::shared_ptr<render::Sprite> sprite;
    std::string text;
    // What else sets a text's width: a text restyled without a new string is a change too.
    const ui::Font* font = nullptr;
    float fontSize = 0;
    int fontStyle = 0;
    float characterSpacing = 0;
    float scaleX = 1;
    engine::Vec3 placed;
  };

  engine::Handle<engine::GameObject> nameText;
  engine::Handle<engine::GameObject> guildTagObj;
  engine::Handle<engine::GameObject> rankIcon;
  engine::Handle<engine::GameObject> bpIcon;
  float spacing = 0.05f;
  float bpSpacing = 0.15f;
  float rankSpacing = 0.15f;
  Elem eName, eTag, eRank, eBp;
  bool layoutValid = false;
  // Layouts made (what the benchmark and tests watch).
  int arrangements = 0;

  void MarkDirty() { layoutValid = false; }

  static void Cache(Elem& e, engine::GameObject* go);
  static bool Changed(Elem& e);
  static bool IsVisible(const Elem& e);
  static float GetWidth(const Elem& e);
  void ArrangeElements();

 protected:
  void LateUpdate() override;
};

}  // namespace tdw

#pragma once
// A small text placed in the world (ring and hit-point labels): a world-space canvas whose
// units are a hundredth of a world unit, so sizes are given in world units and the text
// reads as on a screen. The canvas object is what callers move and switch on and off.
#include <string>

#include "engine/Math.h"
#include "render/Color.h"
#include "ui/Text.h"

namespace tdw::engine {
class GameObject;
class World;
}  // namespace tdw::engine

namespace tdw {

struct WorldLabelStyle {
  engine::Vec2 box{4, 0.4f};    // world units
  float fontSize = 0.2f;        // world units
  engine::Vec2 pivot{0.5f, 0.5f};
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  render::Color color = render::Color::White();
  bool bold = false;
  float outlineWidth = 0;       // world units
  render::Color outlineColor = render::Color::Black();
  int sortingOrder = 0;         // among the canvases
};

// The label's text component; its canvas object is text->gameObject().parent().
ui::Text* MakeWorldLabel(engine::World& world, std::string name, engine::GameObject* parent,
                         const WorldLabelStyle& style);

}  // namespace tdw

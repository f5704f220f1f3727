#pragma once
// Effects drawn behind an element's graphic: a copy of it offset by effectDistance in
// effectColor (Shadow), or four copies around it (Outline).
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw::ui {

class Shadow : public engine::Component {
 public:
  render::Color effectColor{0, 0, 0, 0.5f};
  engine::Vec2 effectDistance{1, -1};
  bool useGraphicAlpha = true;
  virtual std::vector<engine::Vec2> Offsets() const { return {effectDistance}; }
};

class Outline : public Shadow {
 public:
  std::vector<engine::Vec2> Offsets() const override {
    auto d = effectDistance;
    return {{d.x, d.y}, {d.x, -d.y}, {-d.x, d.y}, {-d.x, -d.y}};
  }
};

}  // namespace tdw::ui

#pragma once
// Draws one island from the polygon parts of its collider, so the land a player sees is
// exactly the land the server steers around: a sand shore band along the outline, the land
// inside it and a darker rise of hills in the middle. Every sea map's islands get one when
// the map starts on a world that draws (nothing on the headless server).
#include <vector>

#include "engine/Math.h"
#include "render/Color.h"
#include "render/Drawable.h"

namespace tdw::engine {
class World;
}

namespace tdw {

class IslandShape : public render::Drawable {
 public:
  // How far the land begins inside the outline (world units), and how much of the land
  // the hills take, measured from the part's centre.
  float shoreWidth = 0.9f;
  float hillFraction = 0.45f;
  render::Color shore{0.87f, 0.80f, 0.56f, 1.0f};
  render::Color land{0.36f, 0.56f, 0.28f, 1.0f};
  render::Color hill{0.25f, 0.43f, 0.21f, 1.0f};

  // A convex part moved toward its centre: each corner `inset` units closer, at most onto
  // the centre.
  static std::vector<engine::Vec2> Inset(const std::vector<engine::Vec2>& part, float inset);
  // The same part scaled about its centre by `fraction`.
  static std::vector<engine::Vec2> Shrink(const std::vector<engine::Vec2>& part, float fraction);

  // Gives every island of the world's sea maps its shape as each map starts.
  static void Bootstrap(engine::World& world);

  void Draw(render::DrawContext& ctx) override;
};

}  // namespace tdw

#pragma once
// The lattice lines drawn over the sea: one quad filling the camera's view with a generated,
// repeating tile texture whose diagonals fall on the isometric lattice's legs. It exists only
// while its world's switch `ShowLines` is on (nothing in play sets it); the player's
// preference "Graphics_IsoGrid" shows or hides it. One per world; never on a dedicated server.
#include <cmath>
#include <limits>
#include <memory>

#include "engine/Component.h"
#include "engine/Handle.h"
#include "engine/Math.h"
#include "render/Color.h"

namespace tdw {

namespace render {
class Camera;
class SpriteRenderer;
class Texture;
class TiledQuadRenderer;
}  // namespace render

class IsoGridOverlay : public engine::Component {
 public:
  static constexpr const char* PrefKey = "Graphics_IsoGrid";
  static constexpr const char* ObjectName = "IsoGridOverlay";
  static constexpr const char* TextureName = "IsoGridTile";
  static constexpr int TextureSize = 128;
  static constexpr render::Color LineColor{0.62f, 0.82f, 1.0f, 0.13f};
  static constexpr float TileW = 0.5f;
  static constexpr float TileH = 0.5f;

  // The world's switch; off unless a developer turns it on. While on, each sea map placed
  // (SeaMapPlaced) calls EnsureCreated with its sea picture.
  static bool ShowLines(const engine::World& world);
  static void SetShowLines(engine::World& world, bool on);
  static IsoGridOverlay* Instance(const engine::World& world);

  // Makes the overlay once, only with ShowLines on, off the dedicated server and while the
  // lattice is on.
  static void EnsureCreated(engine::World& world, render::SpriteRenderer* sea);
  // The player's preference (default shown); setting it saves the store at once and shows or
  // hides an existing overlay.
  static bool UserEnabled(engine::World& world);
  static void SetUserEnabled(engine::World& world, bool on);

  // The 128 x 128 tile: the two diagonals as soft lines about 2.7 pixels wide.
  static std::shared_ptr<render::Texture> MakeTexture();

  render::TiledQuadRenderer* Quad() const { return mr_.Get(); }

 protected:
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Build(render::SpriteRenderer* sea);

  engine::Handle<render::TiledQuadRenderer> mr_;
  engine::Handle<render::Camera> cam_;
  engine::Vec3 lastCamPos_{std::numeric_limits<float>::quiet_NaN(), 0, 0};
  float lastOrtho_ = -1;
  float lastAspect_ = -1;
};

}  // namespace tdw

#pragma once
// A skin's pictures and colours as a client draws them: the sprites are loaded from the
// catalogue's paths the first time the world asks for the skin and kept for the world's life.
// A sprite set directly (tests, tools) on a picture without a path stays as it is.
#include <map>
#include <memory>

#include "engine/World.h"
#include "game/data/ShipSkinDefinition.h"
#include "render/Color.h"
#include "render/Sprite.h"

namespace tdw {

class ShipSkinPictures {
 public:
  using SpritePtr = std::shared_ptr<render::Sprite>;

  struct Set {
    SpritePtr buttonIcon, previewIcon;
    SpritePtr topRight, topLeft, bottomRight, bottomLeft;
    SpritePtr damagedTopRight, damagedTopLeft, damagedBottomRight, damagedBottomLeft;
    SpritePtr ghostGlowTopRight, ghostGlowTopLeft, ghostGlowBottomRight, ghostGlowBottomLeft;
    SpritePtr ghostGlowDamagedTopRight, ghostGlowDamagedTopLeft, ghostGlowDamagedBottomRight,
        ghostGlowDamagedBottomLeft;
    bool loaded = false;

    // The menu image: bottom-left, else the preview, else the button icon.
    SpritePtr UiSprite() const;
    // The glow outline belonging to the diagonal facing shown (normal or damaged); none for
    // any other sprite.
    SpritePtr GhostGlowFor(const SpritePtr& shown) const;
  };

  // The skin's set in this world, without loading anything (tests put sprites in it).
  static Set& Of(engine::World& world, const ShipSkinDefinition& def);
  // The set with every picture that has a path and no sprite yet loaded (once per world; a
  // missing file stays empty).
  static Set& Loaded(engine::World& world, const ShipSkinDefinition& def);

  static render::Color ColorOf(const SkinColor& c) { return {c.r, c.g, c.b, c.a}; }

 private:
  std::map<const ShipSkinDefinition*, Set> sets_;
};

}  // namespace tdw

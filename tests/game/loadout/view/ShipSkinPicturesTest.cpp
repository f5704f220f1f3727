// A skin's pictures as a client's world holds them: loaded from the catalogue's paths once per
// world, sprites set by hand kept, the menu image and the ghost outline of each facing.
#include <gtest/gtest.h>

#include <memory>

#include "engine/World.h"
#include "game/data/ShipSkinDefinition.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "render/Sprite.h"
#include "render/Texture.h"

namespace tdw {
namespace {

using Set = ShipSkinPictures::Set;
using SpritePtr = ShipSkinPictures::SpritePtr;

// Checks the set of sprites that a world keeps for a skin: how it is filled, which sprite a menu
// gets and which glow goes with a shown facing. Of hands out the set without loading it, so a test
// can put sprites in first, and Loaded then fills it from the definition's paths. Sprites are
// compared by pointer, so each call here has to give a new sprite even though they all show the
// same white texture.
SpritePtr Pic() { return render::Sprite::Whole(render::Texture::White()); }

TEST(ShipSkinPictures, LoadedOncePerWorldKeepingSpritesSetByHand) {
  engine::World a{{.name = "a", .noGraphics = true}};
  engine::World b{{.name = "b", .noGraphics = true}};
  ShipSkinDefinition def;
  // A path that leads to no file, to show that loading still finishes and leaves just this sprite
  // null.
  def.topRight.path = "Skins/no_such_picture";
  const SpritePtr hand = Pic();
  // Put in before the first Loaded call, which must not clear it: topLeft has no path to load
  // from.
  ShipSkinPictures::Of(a, def).topLeft = hand;
  const Set& loaded = ShipSkinPictures::Loaded(a, def);
  EXPECT_TRUE(loaded.loaded);
  EXPECT_EQ(loaded.topLeft, hand) << "a picture without a path keeps the sprite set on it";
  EXPECT_EQ(loaded.topRight, nullptr) << "a missing file stays empty";
  EXPECT_EQ(&ShipSkinPictures::Loaded(a, def), &loaded) << "one set per skin and world";
  // Loading in world a leaves b's set unloaded, and asking through Of doesn't load it either.
  EXPECT_FALSE(ShipSkinPictures::Of(b, def).loaded);
  EXPECT_EQ(ShipSkinPictures::Of(b, def).topLeft, nullptr) << "another world keeps its own";
}

TEST(ShipSkinPictures, MenuImageFallsBackFromBottomLeftToPreviewToButton) {
  Set s;
  EXPECT_EQ(s.UiSprite(), nullptr);
  // Filled from the last choice to the first, so each new sprite must win over those already
  // there.
  s.buttonIcon = Pic();
  EXPECT_EQ(s.UiSprite(), s.buttonIcon);
  s.previewIcon = Pic();
  EXPECT_EQ(s.UiSprite(), s.previewIcon);
  s.bottomLeft = Pic();
  EXPECT_EQ(s.UiSprite(), s.bottomLeft);
}

TEST(ShipSkinPictures, GhostOutlineBelongsToTheFacingShown) {
  struct Face {
    const char* what;
    SpritePtr Set::*face;
    SpritePtr Set::*glow;
  };
  const Face faces[] = {
      {"top right", &Set::topRight, &Set::ghostGlowTopRight},
      {"top left", &Set::topLeft, &Set::ghostGlowTopLeft},
      {"bottom right", &Set::bottomRight, &Set::ghostGlowBottomRight},
      {"bottom left", &Set::bottomLeft, &Set::ghostGlowBottomLeft},
      {"damaged top right", &Set::damagedTopRight, &Set::ghostGlowDamagedTopRight},
      {"damaged top left", &Set::damagedTopLeft, &Set::ghostGlowDamagedTopLeft},
      {"damaged bottom right", &Set::damagedBottomRight, &Set::ghostGlowDamagedBottomRight},
      {"damaged bottom left", &Set::damagedBottomLeft, &Set::ghostGlowDamagedBottomLeft},
  };
  Set s;
  // All eight pairs are filled before any is looked up, so a lookup that mixed up two facings
  // would return another pair's glow and fail.
  for (const Face& f : faces) {
    s.*f.face = Pic();
    s.*f.glow = Pic();
  }
  for (const Face& f : faces) EXPECT_EQ(s.GhostGlowFor(s.*f.face), s.*f.glow) << f.what;
  // A sprite in the set that isn't a facing has no glow, so the lookup must not fall back to one
  // of the eight.
  s.buttonIcon = Pic();
  EXPECT_EQ(s.GhostGlowFor(s.buttonIcon), nullptr) << "not a facing";
  EXPECT_EQ(s.GhostGlowFor(nullptr), nullptr);
}

}  // namespace
}  // namespace tdw

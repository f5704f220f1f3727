/*
 * Keeps one set of sprites per skin in each world and fills it from the catalogue's paths at most
 * once. Of hands out the set as it stands, creating an empty one on first use; Loaded starts from
 * Of and walks a single table that pairs each path with its sprite. The lookups on a set load
 * nothing themselves, so they return null on an unfilled one.
 */
#include "game/loadout/view/ShipSkinPictures.h"

#include <utility>

#include "render/PixelSprite.h"

namespace tdw {
namespace {

using Def = ShipSkinDefinition;
using Set = ShipSkinPictures::Set;

// Each picture of a record with its sprite in the set.
struct PictureMember {
  Def::Picture Def::*path;
  ShipSkinPictures::SpritePtr Set::*sprite;
};
// A picture without a row here is never loaded, so a new one needs its row as well as a member in
// both structs.
constexpr PictureMember kPictures[] = {
    {&Def::buttonIcon, &Set::buttonIcon},
    {&Def::previewIcon, &Set::previewIcon},
    {&Def::topRight, &Set::topRight},
    {&Def::topLeft, &Set::topLeft},
    {&Def::bottomRight, &Set::bottomRight},
    {&Def::bottomLeft, &Set::bottomLeft},
    {&Def::damagedTopRight, &Set::damagedTopRight},
    {&Def::damagedTopLeft, &Set::damagedTopLeft},
    {&Def::damagedBottomRight, &Set::damagedBottomRight},
    {&Def::damagedBottomLeft, &Set::damagedBottomLeft},
    {&Def::ghostGlowTopRight, &Set::ghostGlowTopRight},
    {&Def::ghostGlowTopLeft, &Set::ghostGlowTopLeft},
    {&Def::ghostGlowBottomRight, &Set::ghostGlowBottomRight},
    {&Def::ghostGlowBottomLeft, &Set::ghostGlowBottomLeft},
    {&Def::ghostGlowDamagedTopRight, &Set::ghostGlowDamagedTopRight},
    {&Def::ghostGlowDamagedTopLeft, &Set::ghostGlowDamagedTopLeft},
    {&Def::ghostGlowDamagedBottomRight, &Set::ghostGlowDamagedBottomRight},
    {&Def::ghostGlowDamagedBottomLeft, &Set::ghostGlowDamagedBottomLeft},
};

}  // namespace

ShipSkinPictures::Set& ShipSkinPictures::Of(engine::World& world, const ShipSkinDefinition& def) {
  // The key is the record's address, not its contents. Map nodes do not move, so a returned
  // reference survives the adding of other skins.
  return world.Service<ShipSkinPictures>().sets_[&def];
}

ShipSkinPictures::Set& ShipSkinPictures::Loaded(engine::World& world, const ShipSkinDefinition& def) {
  Set& set = Of(world, def);
  if (set.loaded) return set;
  // Set before the loading, so a picture that fails to load is not tried again on every call.
  set.loaded = true;
  engine::World::Scope scope(world);
  for (const auto& m : kPictures) {
    SpritePtr& sprite = set.*m.sprite;
    const std::string& path = (def.*m.path).path;
    if (!sprite && !path.empty()) sprite = render::PixelSprite::LoadPicture(path);
  }
  return set;
}

ShipSkinPictures::SpritePtr ShipSkinPictures::Set::UiSprite() const {
  if (bottomLeft) return bottomLeft;
  if (previewIcon) return previewIcon;
  return buttonIcon;
}

ShipSkinPictures::SpritePtr ShipSkinPictures::Set::GhostGlowFor(const SpritePtr& shown) const {
  // Without this check a null sprite would match the first facing that has no picture.
  if (!shown) return nullptr;
  const std::pair<const SpritePtr*, const SpritePtr*> pairs[] = {
      {&topRight, &ghostGlowTopRight},
      {&topLeft, &ghostGlowTopLeft},
      {&bottomRight, &ghostGlowBottomRight},
      {&bottomLeft, &ghostGlowBottomLeft},
      {&damagedTopRight, &ghostGlowDamagedTopRight},
      {&damagedTopLeft, &ghostGlowDamagedTopLeft},
      {&damagedBottomRight, &ghostGlowDamagedBottomRight},
      {&damagedBottomLeft, &ghostGlowDamagedBottomLeft},
  };
  // Compares pointers, not images; if two facings share one sprite, the earlier row decides the
  // glow.
  for (const auto& [face, glow] : pairs)
    if (*face == shown) return *glow;
  return nullptr;
}

}  // namespace tdw

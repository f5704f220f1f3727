/*
 * Applies a skin in one pass: the hull sprites of the four facings first, then an on or off for
 * each effect. ShowSkin sets every part afresh, so it can be called again when the skin or the
 * damage changes. A ship without a sprite controller gets neither sprites nor effects.
 */
#include "game/loadout/view/ShipSkinView.h"

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/events/ChampionsLeagueSkins.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/view/ShipSkinPictures.h"
#include "game/maps/view/ShipSpriteController.h"

namespace tdw {

void ShipSkinView::ShowSkin(int32_t skinId, const ShipSkinDefinition& def, bool damaged, bool onClient) {
  auto* controller = GetComponent<ShipSpriteController>();
  if (!controller) return;
  // Batch mode takes the set as it is, so no picture file is read there.
  const ShipSkinPictures::Set& pics =
      world().isBatchMode() ? ShipSkinPictures::Of(world(), def) : ShipSkinPictures::Loaded(world(), def);
  auto pick = [damaged](const ShipSkinPictures::SpritePtr& normal, const ShipSkinPictures::SpritePtr& hurt) {
    // Chosen per facing: a damaged ship whose skin has only a damaged top-right sprite shows that
    // one and three normal ones.
    return damaged && hurt ? hurt : normal;
  };
  controller->topright = pick(pics.topRight, pics.damagedTopRight);
  controller->topleft = pick(pics.topLeft, pics.damagedTopLeft);
  controller->bottomright = pick(pics.bottomRight, pics.damagedBottomRight);
  controller->bottomleft = pick(pics.bottomLeft, pics.damagedBottomLeft);
  controller->ForceRefresh(controller->bottomleft);
  if (auto* r = controller->shipSpriteRenderer.Get()) r->sprite = controller->bottomleft;

  if (auto* sparkle = GetComponentInChildren<ShipSkinSparkleEffect>(true))
    sparkle->SetActive(onClient && def.hasSparkleEffect, ShipSkinPictures::ColorOf(def.sparkleColor));
  ChampionTrailEffect::SetFor(gameObject(), onClient && skinId == ChampionsLeagueSkins::ChampionShipSkinId);
  // Called with false too, so changing from a ghost skin to a plain one ends the look.
  ShipSkinGhostEffect::SetFor(gameObject(), onClient && def.hasGhostEffect, &def);
}

}  // namespace tdw

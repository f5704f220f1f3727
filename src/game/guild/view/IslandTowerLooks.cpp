/*
 * Gives an island tower its drawn parts and updates them from state the tower already holds.
 * DressTower adds an IslandTowerVisual and links body, pictures, bar and name to it; the status
 * and hide calls look that component up again and do nothing when it is absent. Show applies
 * picture, fire and bar together, LateUpdate keeps the name in step with the body, and hits and
 * explosions are handed to ShipEffects.
 */
#include "game/guild/view/IslandTowerLooks.h"

#include <map>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/WorldHpBar.h"
#include "game/guild/IslandTowerIdentity.h"
#include "game/npc/view/NpcRingCenterer.h"
#include "game/npc/view/OverheadName.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {

namespace {
// The tower pictures, loaded once per world (a missing one stays null).
struct TowerPictures {
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> byPath;
};
std::shared_ptr<render::Sprite> Picture(engine::World& w, const std::string& path) {
  if (path.empty()) return nullptr;
  auto& pictures = w.Service<TowerPictures>().byPath;
  if (auto it = pictures.find(path); it != pictures.end()) return it->second;
  auto picture = render::PixelSprite::LoadPicture(path);
  // A failed load is stored as null too, so the path is not tried again.
  pictures.emplace(path, picture);
  return picture;
}
}  // namespace

bool IslandTowerVisual::showingWreck() const {
  const render::SpriteRenderer* r = sr.Get();
  // The wreckSprite test matters when both pictures are missing: two null pointers would otherwise
  // compare equal and report a wreck.
  return r && wreckSprite && r->sprite == wreckSprite;
}

void IslandTowerVisual::Show(bool wreck, float hpRatio, float barFraction, render::Color barColor) {
  // A tower without a wreck picture keeps the normal one, and showingWreck then stays false.
  if (render::SpriteRenderer* r = sr.Get()) r->sprite = wreck && wreckSprite ? wreckSprite : normalSprite;
  if (auto* fire = gameObject().GetComponentInChildren<ShipFireEffect>(true)) fire->UpdateFireState(hpRatio);
  if (engine::GameObject* fill = hpBarFill.Get()) {
    auto& t = fill->transform();
    t.localScale = {barFraction * hpFillFullScale.x, hpFillFullScale.y, hpFillFullScale.z};
    // Shifts the shrunken fill left by half of the lost width so its left end stays put. With a
    // full width of 1 and a fraction of 0.25, the scale is 0.25 and x is -0.375, which puts the
    // left end at -0.5, where a full bar has it.
    t.localPosition.x = -(1 - barFraction) * hpFillFullScale.x / 2;
  }
  if (render::SpriteRenderer* fillRenderer = hpBarFillRenderer.Get()) fillRenderer->color = barColor;
}

void IslandTowerVisual::LateUpdate() {
  const render::SpriteRenderer* body = sr.Get();
  ui::Text* name = nameText.Get();
  if (!body || !name) return;
  const bool shown = !body->forceRenderingOff;
  if (name->gameObject().activeSelf() != shown) name->gameObject().SetActive(shown);
}

void IslandTowerVisual::ShowName(const std::string& name) {
  // The owner prefix is markup made where the name is made, with the tag escaped there.
  if (ui::Text* t = nameText.Get()) t->text = name;
}

void IslandTowerLooksView::DressTower(IslandTowerIdentity& tower) {
  engine::GameObject& g = tower.gameObject();
  engine::World& w = g.world();
  if (!w.hasGraphicsDevice()) return;
  auto* visual = g.AddComponent<IslandTowerVisual>();
  auto* body = g.GetComponent<render::SpriteRenderer>();
  if (!body) body = g.AddComponent<render::SpriteRenderer>();
  body->sortingOrder = TowerSortingOrder;
  visual->sr = body;
  visual->normalSprite = Picture(w, tower.normalSprite);
  visual->wreckSprite = Picture(w, tower.wreckSprite);
  body->sprite = visual->normalSprite;
  const WorldHpBar bar = WorldHpBar::Add(w, g, HpBarPosition, HpBarSize, HpBarSortingOrder);
  visual->hpBarFill = bar.fill;
  visual->hpBarFillRenderer = bar.fillRenderer;
  // Read before the first Show shrinks the fill; later fractions are measured against this scale.
  visual->hpFillFullScale = bar.fill->transform().localScale;
  tower.hpFillFullScale = visual->hpFillFullScale;
  visual->nameText = OverheadName::Add(w, g, NameY);
  // Needed because the owner prefix in the name comes as markup.
  if (ui::Text* name = visual->nameText.Get()) name->richText = true;
  ShipEffects::Dress(w, g);
}

void IslandTowerLooksView::ShowTowerStatus(IslandTowerIdentity& tower) {
  auto* visual = tower.GetComponent<IslandTowerVisual>();
  // Null for a tower that was never dressed, as in a world without a graphics device.
  if (!visual) return;
  const NpcColor& c = tower.clientBarColor;
  visual->Show(tower.clientShowsWreck, tower.clientHpRatio, tower.clientBarFraction, {c.r, c.g, c.b, c.a});
  visual->ShowName(tower.towerName.Value());
}

void IslandTowerLooksView::HideTower(IslandTowerIdentity& tower) {
  if (auto* visual = tower.GetComponent<IslandTowerVisual>())
    if (render::SpriteRenderer* r = visual->sr.Get()) r->SetEnabled(false);
}

void IslandTowerLooksView::PlayTowerHit(IslandTowerIdentity& tower) { ShipEffects::PlayHit(tower.gameObject()); }

void IslandTowerLooksView::PlayTowerExplosion(IslandTowerIdentity& tower) {
  engine::GameObject& g = tower.gameObject();
  // With an NpcRingCenterer the explosion is placed at its world centre; without one, ShipEffects
  // gets only the tower object.
  if (auto* rings = g.GetComponent<NpcRingCenterer>())
    ShipEffects::PlayExplosionDetached(g, rings->WorldCenter());
  else
    ShipEffects::PlayExplosionDetached(g);
}

void IslandTowerLooksView::ShowDamagePopup(engine::World& world, engine::Vec3 at, int32_t damage, bool shield) {
  // Instance takes no world, so the scope has to name this one first and stay open through Spawn.
  engine::World::Scope scope(world);
  if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage, false, shield);
}

void IslandTowerLooksView::PlayTargetHit(engine::GameObject& target) { ShipEffects::PlayHit(target); }

}  // namespace tdw

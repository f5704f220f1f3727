#include "game/guild/view/IslandTowerLooks.h"

#include <algorithm>
#include <map>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/WorldHpBar.h"
#include "game/npc/view/OverheadName.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {

namespace {
// The tower pictures, loaded once per world.
struct TowerPictures {
  std::map<std::string, std::shared_ptr<render::Sprite>, std::less<>> byPath;
};
std::shared_ptr<render::Sprite> Picture(engine::World& w, const std::string& path) {
  auto& pictures = w.Service<TowerPictures>().byPath;
  if (auto it = pictures.find(path); it != pictures.end()) return it->second;
  auto picture = render::PixelSprite::LoadPicture(path);
  pictures.emplace(path, picture);
  return picture;
}
}  // namespace

float IslandTowerLook::Ratio(int currentHp, int maxHp) {
  return maxHp < 1 ? 0.0f : static_cast<float>(currentHp) / static_cast<float>(maxHp);
}

float IslandTowerLook::EffectiveFraction(int currentHp, int pendingDamage, int maxHp) {
  if (maxHp < 1) return 0.0f;
  const double f = (static_cast<double>(currentHp) - pendingDamage) / maxHp;
  return static_cast<float>(std::clamp(f, 0.0, 1.0));
}

render::Color IslandTowerLook::BarColor(float fraction) {
  if (fraction > 0.6f) return HighHpColor;
  if (fraction > 0.3f) return MediumHpColor;
  return LowHpColor;
}

std::string IslandTowerLook::PicturePath(int tier, bool wreck) {
  return std::string(PictureFolder) + "tower_tier" + std::to_string(std::max(tier, 0)) + (wreck ? "_wreck" : "");
}

bool IslandTowerLook::showingWreck() const {
  const render::SpriteRenderer* r = sr.Get();
  return r && wreckSprite && r->sprite == wreckSprite;
}

void IslandTowerLook::Show(int currentHp, int pendingDamage, int maxHp) {
  const float ratio = Ratio(currentHp, maxHp);
  if (render::SpriteRenderer* r = sr.Get())
    r->sprite = ratio <= wreckThreshold && wreckSprite ? wreckSprite : normalSprite;
  if (auto* fire = gameObject().GetComponentInChildren<ShipFireEffect>(true)) fire->UpdateFireState(ratio);
  barFraction_ = EffectiveFraction(currentHp, pendingDamage, maxHp);
  if (engine::GameObject* fill = hpBarFill.Get()) {
    auto& t = fill->transform();
    t.localScale = {barFraction_ * hpFillFullScale.x, hpFillFullScale.y, hpFillFullScale.z};
    // The bar empties toward its left end.
    t.localPosition.x = -(1 - barFraction_) * hpFillFullScale.x / 2;
  }
  if (render::SpriteRenderer* fillRenderer = hpBarFillRenderer.Get()) fillRenderer->color = BarColor(barFraction_);
}

void IslandTowerLook::ShowName(const std::string& name) {
  // The name may carry the owner's tag as a coloured prefix: it is made on the server with
  // the tag escaped, so the label reads it as markup.
  if (ui::Text* t = nameText.Get()) t->text = name;
}

IslandTowerLook* IslandTowerDress::Dress(engine::GameObject& tower, int tier) {
  engine::World& w = tower.world();
  if (!w.hasGraphicsDevice()) return nullptr;
  auto* look = tower.AddComponent<IslandTowerLook>();
  auto* body = tower.GetComponent<render::SpriteRenderer>();
  if (!body) body = tower.AddComponent<render::SpriteRenderer>();
  body->sortingOrder = TowerSortingOrder;
  look->sr = body;
  look->normalSprite = Picture(w, IslandTowerLook::PicturePath(tier, false));
  look->wreckSprite = Picture(w, IslandTowerLook::PicturePath(tier, true));
  body->sprite = look->normalSprite;
  const WorldHpBar bar = WorldHpBar::Add(w, tower, HpBarPosition, HpBarSize, HpBarSortingOrder);
  look->hpBarFill = bar.fill;
  look->hpBarFillRenderer = bar.fillRenderer;
  look->hpFillFullScale = bar.fill->transform().localScale;
  look->nameText = OverheadName::Add(w, tower, NameY);
  // The owner's tag comes as a coloured prefix, escaped where the name is made.
  if (ui::Text* name = look->nameText.Get()) name->richText = true;
  ShipEffects::Dress(w, tower);
  return look;
}

void IslandTowerDress::PlayHit(engine::GameObject& tower) { ShipEffects::PlayHit(tower); }

void IslandTowerDress::PlayExplosion(engine::GameObject& tower) { ShipEffects::PlayExplosionDetached(tower); }

void IslandTowerDress::DamagePopup(engine::World& world, engine::Vec3 at, int damage, bool shield) {
  engine::World::Scope scope(world);
  if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage, false, shield);
}

}  // namespace tdw

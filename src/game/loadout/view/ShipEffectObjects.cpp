/*
 * Builds the effect objects of a ship in code and hands them to the components that switch them.
 * Dress loads the world's shared pictures through Pictures, creates hidden child objects with
 * Child and stores their handles in the ship's components. MakeRepairEffect and MakeRepairPlus
 * build the two objects that repair code refers to by template name, drawing on the same pictures.
 * Missing pictures do not stop the setup: the objects are made with empty sprites.
 */
#include "game/loadout/view/ShipEffectObjects.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "audio/AudioSystem.h"
#include "game/combat/view/MojoDeckVisual.h"
#include "engine/Log.h"
#include "game/loadout/view/PlayerCrystalBlessingVisual.h"
#include "game/loadout/PlayerDizzyEffectOnline.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/loadout/view/PlayerInvisibleEffectOnline.h"
#include "game/loadout/PlayerRepairOnline.h"
#include "game/loadout/view/PlayerRepairVisual.h"
#include "game/loadout/view/ShipStatusLooks.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/loadout/view/ShipSkinEffects.h"
#include "game/loadout/PlayerTimedBuffOnline.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {
using SpriteList = std::vector<std::shared_ptr<render::Sprite>>;

// The pictures, loaded once per client world.
struct EffectPictures {
  // Means that loading was attempted, not that every picture was found.
  bool loaded = false;
  SpriteList ice, dizzy, shimmer;
  std::shared_ptr<render::Sprite> sparkle, plus;
  std::shared_ptr<render::Sprite> crystal, mojo, repair, repairStatus, lowHp, xpBoost, eliteBoost, frost;
  std::shared_ptr<audio::AudioClip> repairSound;
};

// Counts what it could not find, so a data folder without the pictures logs one line.
struct PictureLoader {
  int missing = 0;
  std::string firstMissing;
  std::shared_ptr<render::Sprite> operator()(const std::string& path) {
    auto s = render::PixelSprite::LoadPicture(path);
    // The post-increment counts each failure, but the comparison holds only for the first one,
    // whose path is kept.
    if (!s && missing++ == 0) firstMissing = path;
    return s;
  }
  SpriteList Frames(const std::string& prefix, int count) {
    SpriteList out;
    // A missing frame is skipped and later ones close up. If one of 8 ice pictures is absent, the
    // list has 7 entries, so callers must use its size and not `count`.
    for (int i = 0; i < count; ++i)
      if (auto s = (*this)(prefix + std::to_string(i))) out.push_back(std::move(s));
    return out;
  }
};

const EffectPictures& Pictures(engine::World& world) {
  auto& p = world.Service<EffectPictures>();
  // In batch mode the struct is returned unloaded, with null pictures and empty lists.
  if (p.loaded || world.isBatchMode()) return p;
  // Set before loading, so missing files are neither searched for nor logged again in this world.
  p.loaded = true;
  engine::World::Scope scope(world);
  PictureLoader Picture;
  p.ice = Picture.Frames("Effects/Ice/ice_", 8);
  p.dizzy = Picture.Frames("Effects/Dizzy/star_", 4);
  p.shimmer = Picture.Frames("Effects/Invisible/shimmer_", 6);
  p.sparkle = Picture("Effects/Skins/sparkle");
  // A soft green cross, drawn once per world.
  p.plus = render::PixelSprite::Draw(32, 32, [](int x, int y, int w, int h) {
    // Distance of the pixel's middle from the picture's centre. In a 32-wide picture, columns 15
    // and 16 both give 0.5, which keeps the cross symmetrical.
    const float cx = std::abs(static_cast<float>(x) + 0.5f - static_cast<float>(w) / 2);
    const float cy = std::abs(static_cast<float>(y) + 0.5f - static_cast<float>(h) / 2);
    // How far the pixel lies outside the nearer of two bars, one reaching 4 across and 14 up, the
    // other turned by a quarter. It is 0 inside either bar.
    const float arm = std::min(std::max(cx - 4, 0.0f) + std::max(cy - 14, 0.0f), std::max(cy - 4, 0.0f) + std::max(cx - 14, 0.0f));
    // Fades the edge. At cx 4.5 and cy 14.5, a bar's corner, `arm` is 0.5 + 0.5 = 1 and alpha is
    // 0.5. At cx 5.5 and cy 5.5 it is 1.5 and the pixel is clear.
    const float a = render::PixelSprite::Clamp01(1.5f - arm);
    return render::PixelSprite::Rgb(96, 235, 120, 255 * a);
  });
  p.crystal = Picture("Effects/crystal_blessing");
  p.mojo = Picture("Effects/mojo_deck");
  p.repair = Picture("Effects/repair");
  p.repairStatus = Picture("Effects/repair_status");
  p.lowHp = Picture("Effects/low_hp_warning");
  p.xpBoost = Picture("BuffIcons/chestboost_xp");
  p.eliteBoost = Picture("BuffIcons/chestboost_elite");
  p.frost = Picture(PlayerFreezeEffectOnline::FrostIconPath);
  p.repairSound = audio::AudioSystem::Of(world).Load(ShipEffectObjects::RepairSoundPath);
  if (Picture.missing > 0)
    engine::Log::Warning("[ShipEffectObjects] {} efekt resmi bulunamadı (ilki {}); efektler resimsiz kalır.",
                         Picture.missing, Picture.firstMissing);
  return p;
}

render::SpriteRenderer* Child(engine::World& world, engine::GameObject& parent, const char* name,
                              std::shared_ptr<render::Sprite> sprite, int order, engine::Vec3 at, bool active) {
  // The position is local to the parent, so the effect moves with the ship or hull.
  auto* g = world.CreateObject(name, &parent);
  g->transform().localPosition = at;
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sprite = std::move(sprite);
  r->sortingOrder = order;
  g->SetActive(active);
  return r;
}
}  // namespace

void ShipEffectObjects::Dress(engine::World& world, engine::GameObject& ship, engine::GameObject& hull) {
  // The headless server shows nothing: its ships carry none of these objects (none of them is
  // networked, so server and clients still agree on the ship's networked components).
  if (world.isBatchMode()) return;
  const EffectPictures& pics = Pictures(world);
  // Ice over the hull: FitToShip scales and orders it when it shows.
  if (auto* freeze = ship.GetComponent<PlayerFreezeEffectOnline>()) {
    // The ice hangs under the hull, unlike the other effects, which hang under the ship. Without
    // pictures the renderer is still made, with a null sprite.
    auto* ice = Child(world, hull, "FreezeFx", pics.ice.empty() ? nullptr : pics.ice.front(), 15, {}, false);
    freeze->freezeEffectRoot = &ice->gameObject();
    freeze->freezeRenderer = ice;
    freeze->freezeFrames = pics.ice;
    freeze->frostDebuffIcon = pics.frost;
    ship.AddComponent<PlayerFreezeVisual>();
  }
  if (ship.GetComponent<PlayerDizzyEffectOnline>()) {
    // The four stars stay active themselves and the shared root is switched, so one call hides or
    // shows them all.
    auto* root = world.CreateObject("DizzyFx", &ship);
    auto* dizzy = ship.AddComponent<PlayerDizzyVisual>();
    for (int i = 0; i < 4; ++i)
      dizzy->dizzyRenderers.push_back(
          Child(world, *root, "DizzyStar", pics.dizzy.empty() ? nullptr : pics.dizzy.front(), 40, {}, true));
    dizzy->dizzyFrames = pics.dizzy;
    dizzy->dizzyEffectRoot = root;
    root->SetActive(false);
  }
  {
    // The sorting orders used here stack the effects: mojo deck -1, ice 15, repair effect 22,
    // crystal 23, shimmer 24, stars 40, icons 42 and plus signs 43. A new effect needs its place
    // in this range.
    auto* fx = Child(world, ship, "InvisibleFx", pics.shimmer.empty() ? nullptr : pics.shimmer.front(), 24, {},
                     false);
    auto* shimmer = ship.AddComponent<PlayerInvisibleEffectOnline>();
    shimmer->effectRoot = &fx->gameObject();
    shimmer->effectRenderer = fx;
    shimmer->frames = pics.shimmer;
  }
  {
    auto* fx = Child(world, ship, "CrystalFx", pics.crystal, 23, {0, 0.1f, 0}, false);
    ship.AddComponent<PlayerCrystalBlessingVisual>()->crystalEffectObject = &fx->gameObject();
  }
  {
    auto* fx = Child(world, ship, "MojoDeckFx", pics.mojo, -1, {}, false);
    auto* mojo = fx->gameObject().AddComponent<MojoDeckVisual>();
    // The visual sits on the very object it is given as its effect, while the look component below
    // goes on the ship.
    mojo->deckEffectObject = &fx->gameObject();
    mojo->ShiftOnce();
    ship.AddComponent<MojoDeckLook>();
  }
  if (auto* buffs = ship.GetComponent<PlayerTimedBuffOnline>()) {
    buffs->gainBoostXpIcon = pics.xpBoost;
    buffs->gainBoostEliteIcon = pics.eliteBoost;
  }
  if (ship.GetComponent<PlayerRepairOnline>()) {
    auto* repair = ship.AddComponent<PlayerRepairLook>();
    // Only the name is set and repairEffectObject stays empty. That makes ShowRepairing copy the
    // template on the first repair.
    repair->repairEffectTemplate = RepairEffectTemplate;
    repair->repairStatusIcon = &Child(world, ship, "RepairStatusIcon", pics.repairStatus, 42, {0.45f, 0.6f, 0}, false)
                                    ->gameObject();
    repair->lowHpWarningIcon = &Child(world, ship, "LowHpWarning", pics.lowHp, 42, {-0.45f, 0.6f, 0}, false)
                                    ->gameObject();
    repair->repairSound = pics.repairSound;
    // The low-hit-point warning blinks on every client that sees the ship.
    auto* visual = ship.AddComponent<PlayerRepairVisual>();
    visual->stats = ship.GetComponent<PlayerStatsOnline>();
    // Both components share one icon: the visual blinks it by hit points, and the look turns it
    // off when a repair stops. If the hit points are still low, the visual's next blink can show
    // it again.
    visual->lowHpWarningIcon = repair->lowHpWarningIcon;
    // The visual's own bursts of plus signs, stopped when it wakes; the repair look shows the
    // effect object with its automatic spawner while the ship repairs.
    auto* bursts = ship.AddComponent<RepairEffectSpawner>();
    // These bursts run only after SetRepairing(true) on the visual. ShowRepairing does not call
    // it.
    bursts->plusPrefab = RepairPlusTemplate;
    visual->spawner = bursts;
  }
  // The sparkle effect spawns nothing until it has this sprite.
  if (auto* sparkle = ship.GetComponentInChildren<ShipSkinSparkleEffect>(true)) sparkle->sparkleSprite = pics.sparkle;
}

engine::GameObject* ShipEffectObjects::MakeRepairEffect(engine::World& world) {
  const EffectPictures& pics = Pictures(world);
  // Made without a parent. ShowRepairing puts the copy under the ship and resets its local
  // transform.
  auto* g = world.CreateObject("RepairEffect");
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sprite = pics.repair;
  r->sortingOrder = 22;
  // Plus signs rise from the ship for as long as the effect shows.
  g->AddComponent<RepairEffectAutoSpawner>()->plusPrefab = RepairPlusTemplate;
  return g;
}

engine::GameObject* ShipEffectObjects::MakeRepairPlus(engine::World& world) {
  const EffectPictures& pics = Pictures(world);
  auto* g = world.CreateObject("RepairPlus");
  auto* r = g->AddComponent<render::SpriteRenderer>();
  r->sprite = pics.plus;
  r->sortingOrder = 43;
  // SpawnRepairPluses looks for exactly this component when it applies the automatic spawner's
  // speeds, sizes and life.
  g->AddComponent<RepairFloatingPlus>();
  return g;
}

}  // namespace tdw

/*
 * Builds and updates the visible parts of computer ships and sea monsters. Template calls hang
 * bars, sprites, rings and effects on an object and keep handles to some of them in its identity
 * component; the kind calls then fill in frames, rates and sounds. Later the status calls write
 * the identity's client-side values through those handles, skipping a handle that is empty. Other
 * parts are found again by child name or component type, so the names given here must match the
 * strings used for the lookups.
 */
#include "game/npc/view/NpcLooksView.h"

#include <memory>

#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/ShipFireEffect.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/combat/view/WorldHpBar.h"
#include "game/common/DedicatedServer.h"
#include "game/maps/TargetableEntity.h"
#include "game/npc/MonsterIdentityOnline.h"
#include "game/npc/MonsterKinds.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcShipKinds.h"
#include "game/npc/view/MonsterHitEffect.h"
#include "game/npc/view/NpcAnimatedSpriteController.h"
#include "game/npc/view/NpcClientVisuals.h"
#include "game/npc/view/NpcRingCenterer.h"
#include "game/npc/view/OverheadName.h"
#include "game/player/HitPointBar.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {

namespace {
// A computer ship: the bar over the hull, drawn above hull and wake, the name just above it.
constexpr engine::Vec3 kShipHpBarPosition{0, 0.85f, 0};
// A quarter unit above the bar's centre height (1.1 against 0.85); the monster pair below keeps
// the same gap (1.15 against 0.9), so moving a bar means moving its name too.
constexpr float kShipNameY = 1.1f;
constexpr float kShipRingScale = 2.0f;
// A sea monster.
constexpr engine::Vec3 kMonsterHpBarPosition{0, 0.9f, 0};
constexpr float kMonsterNameY = 1.15f;
constexpr float kMonsterRingScale = 1.8f;
constexpr engine::Vec3 kHpBarSize{1.2f, 0.13f, 1};
constexpr int kHpBarSortingOrder = 20;

// Makes a ring as an inactive child of the owner and returns it, so whoever shows it must activate
// it. The scale applies to x and y alone. The name matters for ships, because NpcRingCenterer
// finds their rings by it.
engine::GameObject* Ring(engine::GameObject& owner, const char* name, float scale, render::Color color) {
  auto* ring = owner.world().CreateObject(name, &owner);
  ring->transform().localScale = {scale, scale, 1};
  auto* r = ring->AddComponent<render::SpriteRenderer>();
  r->sprite = render::PixelSprite::LoadPicture("Targeting/selection_circle.png");
  r->color = color;
  // Below zero, so the ring is drawn under the hull or body it surrounds.
  r->sortingOrder = -1;
  ring->SetActive(false);
  return ring;
}

// The fill of a bar made by WorldHpBar under `owner`.
engine::GameObject* BarFill(engine::GameObject& owner) {
  // Goes down two levels, bar and then fill, and gives null when either child is missing.
  engine::GameObject* bar = owner.FindChild("HpBar");
  return bar ? bar->FindChild("HpFill") : nullptr;
}
}  // namespace

// The world's NpcLooks takes ownership of the view. The view has no fields of its own, so all
// state lives in the components it is handed.
void NpcLooksView::Install(engine::World& world) { NpcLooks::Install(world, std::make_unique<NpcLooksView>()); }

// ---- the computer-ship template ----

void NpcLooksView::AddShipOverhead(NpcIdentityOnline& ship) {
  engine::World& world = ship.world();
  engine::GameObject& g = ship.gameObject();
  const WorldHpBar bar = WorldHpBar::Add(world, g, kShipHpBarPosition, kHpBarSize, kHpBarSortingOrder);
  // Null in batch mode, where no label is made; ShowShipStatus therefore tests this handle apart
  // from the bar's.
  ship.nameText = OverheadName::Add(world, g, kShipNameY);
  ship.hpBarFill = bar.fill;
  ship.hpBarFillRenderer = bar.fillRenderer;
  // Taken while the bar is freshly built and still full. ShowShipStatus scales from this stored
  // value, since scaling from the current one would shrink the bar further at each update.
  ship.hpFillFullScale = bar.fill->transform().localScale;
}

void NpcLooksView::DressShipHull(engine::GameObject& ship) {
  // The hull picture is drawn by this renderer on the ship object itself; HideShipHull later
  // switches off the same one.
  ship.AddComponent<render::SpriteRenderer>();
  // The hull's facing sets (their art comes with the computer-ship kinds).
  ship.AddComponent<NpcAnimatedSpriteController>();
  ShipEffects::Dress(ship.world(), ship);
}

// The selection circle, and the red ring the combat panel shows while the ship attacks the
// local player. The ring centring moves both to the hull's visual centre by their names.
void NpcLooksView::AddShipRings(TargetableEntity& marker) {
  engine::GameObject& ship = marker.gameObject();
  // Only this ring gets a handle in the marker. The red one below can be reached just by its name,
  // which has to stay equal to the entry in NpcRingCenterer::RingNames.
  marker.selectionCircle = Ring(ship, "TargetSelectionCircle", kShipRingScale, render::Color::White());
  Ring(ship, "EnemyAttackRing", kShipRingScale, render::Color::FromBytes(230, 40, 30, 230));
}

// ---- the sea-monster template ----

void NpcLooksView::DressMonsterBody(engine::GameObject& monster) {
  engine::World& world = monster.world();
  auto* body = monster.AddComponent<render::SpriteRenderer>();
  // The layers run from the ring at -1 through the body at 5 and the hit flash at 6 to the bar at
  // 20 and the name at 22.
  body->sortingOrder = 5;
  // The returned bar is not kept here, because the identity is not at hand; LinkMonster finds the
  // fill again by its child names.
  WorldHpBar::Add(world, monster, kMonsterHpBarPosition, kHpBarSize, kHpBarSortingOrder);
  auto* flash = world.CreateObject("HitFlash", &monster);
  auto* flashRenderer = flash->AddComponent<render::SpriteRenderer>();
  flashRenderer->sortingOrder = 6;
  // The hit frames go to the flash child's own renderer, so playing them leaves the body's picture
  // untouched.
  flash->AddComponent<MonsterHitEffect>()->hitRenderer = flashRenderer;
}

void NpcLooksView::AddMonsterRing(TargetableEntity& marker) {
  // This name is not among NpcRingCenterer::RingNames, so the centring does not move a monster's
  // ring.
  marker.selectionCircle = Ring(marker.gameObject(), "SelectionCircle", kMonsterRingScale, render::Color::White());
}

// Must run after DressMonsterBody on the same object, since it collects the renderer and bar made
// there. Without a bar the three bar fields are left as they were.
void NpcLooksView::LinkMonster(MonsterIdentityOnline& monster) {
  engine::GameObject& g = monster.gameObject();
  monster.spriteRenderer = g.GetComponent<render::SpriteRenderer>();
  if (engine::GameObject* fill = BarFill(g)) {
    monster.hpBarFill = fill;
    monster.hpBarFillRenderer = fill->GetComponent<render::SpriteRenderer>();
    // The full scale is read before any status is shown, because ShowMonsterStatus multiplies its
    // x by the remaining share.
    monster.hpFillFullScale = fill->transform().localScale;
  }
  monster.nameText = OverheadName::Add(monster.world(), g, kMonsterNameY);
}

// ---- the kinds ----

void NpcLooksView::ApplyShipKind(engine::GameObject& ship, const NpcShipKind& k) {
  // Done ahead of the dedicated-server return, so the server has the mouth positions as well. An
  // existing source is reused, so applying a kind twice does not add a second one.
  if (k.flameBreath) {
    auto* breath = ship.GetComponent<FlameBreathSource>();
    if (!breath) breath = ship.AddComponent<FlameBreathSource>();
    breath->mouthTopRight = {k.mouthTopRight[0], k.mouthTopRight[1]};
    breath->mouthTopLeft = {k.mouthTopLeft[0], k.mouthTopLeft[1]};
    breath->mouthBottomRight = {k.mouthBottomRight[0], k.mouthBottomRight[1]};
    breath->mouthBottomLeft = {k.mouthBottomLeft[0], k.mouthBottomLeft[1]};
  }
  // The pictures and the sound are for eyes and ears: the dedicated server loads none.
  if (DedicatedServer::ActiveIn(ship.world())) return;
  // The controller comes from DressShipHull; a ship without one simply gets no frames.
  if (auto* anim = ship.GetComponent<NpcAnimatedSpriteController>()) {
    anim->topRightFrames = CombatPictures(k.framesTopRight);
    anim->topLeftFrames = CombatPictures(k.framesTopLeft);
    anim->bottomRightFrames = CombatPictures(k.framesBottomRight);
    anim->bottomLeftFrames = CombatPictures(k.framesBottomLeft);
    anim->damagedSprite = CombatPicture(k.damagedSprite);
    anim->animFps = k.animFps;
  }
  // A kind with no sound path gets no sound component added. As with the breath, a component
  // already present is reused and its clip replaced.
  if (!k.appearSound.empty()) {
    auto* sound = ship.GetComponent<NpcAppearSound>();
    if (!sound) sound = ship.AddComponent<NpcAppearSound>();
    sound->clip = audio::AudioSystem::Of(ship.world()).Load(k.appearSound);
  }
}

void NpcLooksView::ApplyMonsterKind(engine::GameObject& monster, const MonsterKind& k) {
  // The effect sits on the HitFlash child and not on the monster itself, hence the search through
  // the children.
  if (auto* hit = monster.GetComponentInChildren<MonsterHitEffect>(true)) {
    hit->hitFrames = k.hitFrames;
    hit->hitFps = k.hitFps;
  }
}

// ---- what the hooks show ----

void NpcLooksView::ShowShipStatus(NpcIdentityOnline& ship) {
  // Each handle is tested on its own, so a ship without a name label still gets its bar and colour
  // updated.
  if (auto* text = ship.nameText.Get()) text->text = ship.clientShownName;
  if (auto* fill = ship.hpBarFill.Get())
    fill->transform().localScale = HitPointBar::FillScale(ship.hpFillFullScale, ship.clientBarRatio);
  if (auto* r = ship.hpBarFillRenderer.Get()) r->color = ColorOf(ship.clientBarColor);
}

void NpcLooksView::ShowShipFire(engine::GameObject& ship, float ratio) {
  if (auto* fire = ship.GetComponentInChildren<ShipFireEffect>(true)) fire->UpdateFireState(ratio);
}

void NpcLooksView::StopShipFire(engine::GameObject& ship) {
  if (auto* fire = ship.GetComponentInChildren<ShipFireEffect>(true)) fire->StopFire();
}

void NpcLooksView::HideShipHull(engine::GameObject& ship) {
  // Only the renderer is switched off. The object stays active, so its children and other
  // components go on.
  if (auto* r = ship.GetComponent<render::SpriteRenderer>()) r->SetEnabled(false);
}

void NpcLooksView::PlayHit(engine::GameObject& ship) { ShipEffects::PlayHit(ship); }

// The explosion stays where the ship sank, whatever happens to the ship's object.
void NpcLooksView::PlayShipExplosion(engine::GameObject& ship) {
  // Uses the picture's visual centre when the ship has a centerer, which itself falls back to the
  // object's position until a centre is found. Ships without one take the overload that is given
  // no position.
  if (auto* rings = ship.GetComponent<NpcRingCenterer>())
    ShipEffects::PlayExplosionDetached(ship, rings->WorldCenter());
  else
    ShipEffects::PlayExplosionDetached(ship);
}

// Safe to repeat for one object, as Ensure returns the centerer already there. On the dedicated
// server it adds nothing.
void NpcLooksView::CentreRings(engine::GameObject& object) { NpcRingCenterer::Ensure(&object); }

void NpcLooksView::ShowMonsterStatus(MonsterIdentityOnline& monster) {
  if (auto* text = monster.nameText.Get()) text->text = monster.clientShownName;
  if (auto* fill = monster.hpBarFill.Get()) {
    const engine::Vec3 full = monster.hpFillFullScale;
    // Only x shrinks. With a full scale of 2 wide and a fill of 0.5 the bar becomes 1 wide, and a
    // later fill of 0.25 gives 0.5, because the stored full scale is the base each time.
    fill->transform().localScale = {monster.clientBarFill * full.x, full.y, full.z};
  }
  if (auto* r = monster.hpBarFillRenderer.Get()) r->color = ColorOf(monster.clientBarColor);
}

void NpcLooksView::ShowMonsterPicture(MonsterIdentityOnline& monster, const std::string& path) {
  if (auto* r = monster.spriteRenderer.Get()) r->sprite = render::PixelSprite::LoadPicture(path);
}

void NpcLooksView::PlayMonsterHit(engine::GameObject& monster) {
  if (auto* flash = monster.GetComponentInChildren<MonsterHitEffect>(true)) flash->PlayHit();
}

}  // namespace tdw

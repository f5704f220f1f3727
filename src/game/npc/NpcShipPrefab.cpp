// The computer ship object: server and clients build it from the same template. The spawner
// gives each ship its kind (name, hit points, rewards) through ServerSetData.
#include "engine/World.h"
#include "game/combat/view/ShipEffects.h"
#include "game/combat/view/WorldHpBar.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/npc/NpcAnimatedSpriteController.h"
#include "game/npc/NpcCombatController.h"
#include "game/npc/NpcIdentityOnline.h"
#include "game/npc/NpcPatrolController.h"
#include "game/npc/NpcShipPrefab.h"
#include "game/npc/OverheadName.h"
#include "game/maps/TargetableEntity.h"
#include "net/NetworkIdentity.h"
#include "physics/CircleCollider2D.h"
#include "render/PixelSprite.h"
#include "render/SpriteRenderer.h"
#include "ui/Text.h"

namespace tdw {
namespace {
// Over the hull, drawn above hull and wake, the name just above the bar.
constexpr engine::Vec3 kHpBarPosition{0, 0.85f, 0};
constexpr engine::Vec3 kHpBarSize{1.2f, 0.13f, 1};
constexpr int kHpBarSortingOrder = 20;
constexpr float kNameY = 1.1f;
constexpr float kRingScale = 2.0f;
constexpr float kTargetRadius = 0.9f;

engine::GameObject* Ring(engine::World& world, engine::GameObject& ship, const char* name, render::Color color) {
  auto* ring = world.CreateObject(name, &ship);
  ring->transform().localScale = {kRingScale, kRingScale, 1};
  auto* r = ring->AddComponent<render::SpriteRenderer>();
  r->sprite = render::PixelSprite::LoadPicture("Targeting/selection_circle.png");
  r->color = color;
  r->sortingOrder = -1;
  ring->SetActive(false);
  return ring;
}

// What makes the ship a target the player can click: the marker with its selection circle,
// the red ring the combat panel shows while the ship attacks the local player, and (clients
// only, where clicks are tested) a collider on the target layer. The ring centring moves both
// rings to the hull's visual centre by their names.
void AddTargetingParts(engine::World& world, engine::GameObject& ship) {
  auto* marker = ship.AddComponent<TargetableEntity>();
  marker->selectionCircle = Ring(world, ship, "TargetSelectionCircle", render::Color::White());
  Ring(world, ship, "EnemyAttackRing", render::Color::FromBytes(230, 40, 30, 230));
  if (world.isBatchMode()) return;
  auto* hit = world.CreateObject("TargetCollider", &ship);
  hit->layer = TargetableEntity::Layer;
  auto* circle = hit->AddComponent<physics::CircleCollider2D>();
  circle->isTrigger = true;
  circle->SetRadius(kTargetRadius);
}

engine::GameObject* MakeNpcShip(engine::World& world) {
  auto* g = world.CreateObject(NpcShipPrefab::kName);
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<MapLocationOnline>();
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovement>();
  // Its Awake reads the bar's full scale: the bar and the name come first.
  const WorldHpBar bar = WorldHpBar::Add(world, *g, kHpBarPosition, kHpBarSize, kHpBarSortingOrder);
  ui::Text* name = OverheadName::Add(world, *g, kNameY);
  auto* id = g->AddComponent<NpcIdentityOnline>();
  id->hpBarFill = bar.fill;
  id->hpBarFillRenderer = bar.fillRenderer;
  id->hpFillFullScale = bar.fill->transform().localScale;
  id->nameText = name;
  g->AddComponent<NpcCombatController>();
  g->AddComponent<NpcPatrolController>();
  g->AddComponent<render::SpriteRenderer>();
  // The hull's facing sets (their art comes with the computer-ship kinds).
  g->AddComponent<NpcAnimatedSpriteController>();
  ShipEffects::Dress(world, *g);
  AddTargetingParts(world, *g);
  return g;
}
}  // namespace
TDW_REGISTER_PREFAB(NpcShipPrefab::kName, MakeNpcShip);
}  // namespace tdw

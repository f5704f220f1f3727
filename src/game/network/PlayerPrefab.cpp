// The player object: one networked object per connection with one component per feature.
// Server and clients build it from the same prefab; it gathers the components of every
// folder, views included, so it sits with the wiring.
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/maps/ShipHullSprites.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipMovementInput.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/ShipSpriteController.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/level/PlayerLevelOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/MapTransitionOnline.h"
#include "game/panels/PlayerHotkeyInput.h"
#include "game/player/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerDeckOnline.h"
#include "game/player/PlayerDizzyEffectOnline.h"
#include "game/player/PlayerFreezeEffectOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerLoginDeadline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPirateInventoryOnline.h"
#include "game/player/PlayerPremiumOnline.h"
#include "game/player/PlayerRankingStatsOnline.h"
#include "game/player/PlayerRepairOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "game/shell/ShipDistanceFade.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
engine::GameObject* MakePlayer(engine::World& world) {
  auto* g = world.CreateObject("Player");
  g->AddComponent<net::NetworkIdentity>();
  // The ship at sea: its map, its synchronised facing, the owner's input and the mover, in
  // this order (the mover finds the visual state; the map change below finds both). The
  // input goes before the mover so that a host's click sails in the frame it was made.
  g->AddComponent<MapLocationOnline>();
  g->AddComponent<ShipNetworkSync>();
  g->AddComponent<ShipMovementInput>();
  g->AddComponent<ShipMovement>();
  g->AddComponent<PlayerIdentityOnline>();
  g->AddComponent<PlayerLoginDeadline>();
  g->AddComponent<PlayerShipProfileOnline>();
  g->AddComponent<PlayerWalletOnline>();
  g->AddComponent<PlayerStatsOnline>();
  // The account's premium time (the session save stores and restores its expiry) and its
  // ranking counters (the login loads them, the saves write them).
  g->AddComponent<PlayerPremiumOnline>();
  g->AddComponent<PlayerRankingStatsOnline>();
  g->AddComponent<PlayerSessionSaveOnline>();
  g->AddComponent<PlayerShipSkinOnline>();
  g->AddComponent<PlayerCannonInventoryOnline>();
  g->AddComponent<PlayerPirateInventoryOnline>();
  g->AddComponent<PlayerShipInventoryOnline>();
  g->AddComponent<PlayerDeckOnline>();
  g->AddComponent<AdminSystem>();
  g->AddComponent<PlayerOfflineKeeper>();
  g->AddComponent<PlayerItemInventoryOnline>();
  g->AddComponent<PlayerHotkeyInput>();
  // What the mover and the map change ask of a player ship: freeze, dizziness, the repair
  // hold, the level gate; the map change last, as it reads the map location and the mover.
  g->AddComponent<PlayerFreezeEffectOnline>();
  g->AddComponent<PlayerDizzyEffectOnline>();
  g->AddComponent<PlayerRepairOnline>();
  g->AddComponent<PlayerLevelOnline>();
  g->AddComponent<MapTransitionOnline>();
  // What clients show of the ship: the owner's prediction, the others' smoothing, the hull
  // sprite with its facing (and the wake it brings), the fade at the edge of sight. All of
  // it stays idle on the server.
  g->AddComponent<ShipLocalPrediction>();
  g->AddComponent<ShipRemoteFollower>();
  world.CreateObject("Hull", g)->AddComponent<render::SpriteRenderer>();
  ShipHullSprites::Dress(*g->AddComponent<ShipSpriteController>(), world);
  g->AddComponent<ShipDistanceFade>();
  return g;
}
}  // namespace

TDW_REGISTER_PREFAB("Player", MakePlayer);

}  // namespace tdw

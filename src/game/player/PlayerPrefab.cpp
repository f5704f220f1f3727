// The player object: one networked object per connection with one component per feature.
// Server and clients build it from the same prefab.
#include "engine/World.h"
#include "game/admin/AdminSystem.h"
#include "game/maps/ShipHullSprites.h"
#include "game/maps/ShipLocalPrediction.h"
#include "game/maps/ShipMovement.h"
#include "game/maps/ShipNetworkSync.h"
#include "game/maps/ShipRemoteFollower.h"
#include "game/maps/ShipSpriteController.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/panels/PlayerHotkeyInput.h"
#include "game/player/PlayerCannonInventoryOnline.h"
#include "game/player/PlayerDeckOnline.h"
#include "game/player/PlayerIdentityOnline.h"
#include "game/player/PlayerOfflineKeeper.h"
#include "game/player/PlayerPirateInventoryOnline.h"
#include "game/player/PlayerSessionSaveOnline.h"
#include "game/player/PlayerShipInventoryOnline.h"
#include "game/player/PlayerShipProfileOnline.h"
#include "game/player/PlayerShipSkinOnline.h"
#include "game/player/PlayerStatsOnline.h"
#include "game/player/PlayerWalletOnline.h"
#include "net/NetworkIdentity.h"
#include "render/SpriteRenderer.h"

namespace tdw {

namespace {
// Builds the object with component defaults only. No account is chosen here: the id arrives later,
// when the profile's ServerApplyLoginInfo runs on the server.
engine::GameObject* MakePlayer(engine::World& world) {
  auto* g = world.CreateObject("Player");
  g->AddComponent<net::NetworkIdentity>();
  g->AddComponent<PlayerIdentityOnline>();
  g->AddComponent<PlayerShipProfileOnline>();
  g->AddComponent<PlayerWalletOnline>();
  g->AddComponent<PlayerStatsOnline>();
  // The session save finds its siblings by type on this same object: the profile for the account
  // id, the identity as a second source of that id, and the stats for the hit points. Without the
  // stats, hit points are neither restored nor saved, and no error is raised.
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
  return g;
}
}  // namespace

// MakePlayer sits in an unnamed namespace, so other files can't call it by name and reach it
// through this registration.
TDW_REGISTER_PREFAB("Player", MakePlayer);

}  // namespace tdw

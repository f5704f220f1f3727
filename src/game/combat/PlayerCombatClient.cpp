// PlayerCombatOnline: the calls the server sends to clients about shots, hits, heals and
// kills. Who hears the shot is chosen here on the server; a client hands sounds, floating
// numbers and visuals to the world's combat presenter and tells the owner's combat panel
// through view events.
#include <algorithm>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatSoundSettings.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/PlayerCombatPresenter.h"
#include "game/common/PerfCompat.h"
#include "game/common/ServerGuard.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerCombatOnline";

// Finds the live object behind a net id on this client. It gives null for id 0, for a world
// without a client, and for an object that is not spawned or already destroyed.
engine::GameObject* SpawnedOnClient(engine::World& w, uint32_t netId) {
  if (netId == 0) return nullptr;
  auto* client = w.FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->FindSpawned(netId) : nullptr;
  return id && !id->Destroyed() ? id->Owner() : nullptr;
}
}  // namespace

// --- who hears the shots ---

bool PlayerCombatOnline::OthersHearShots() const { return CombatSoundSettings::OthersHearShots(world()); }

// Both conditions must hold: the setting keeps shots from others and legacy mode is off. In legacy
// mode the sound goes to everyone whatever the setting says.
bool PlayerCombatOnline::SoundsOnlyForOwner() const { return !OthersHearShots() && !PerfCompat::Legacy(); }

// Picks between a call to all clients and one to the owner alone; the impact and explosion sounds
// below choose the same way. In the owner-only case an object without a connection sends nothing.
void PlayerCombatOnline::ServerFireSound(bool skipCannonSound) {
  if (!RequireServer(*this, kClass, "ServerFireSound")) return;
  if (!SoundsOnlyForOwner()) RpcPlayFireSound(skipCannonSound);
  else if (auto* conn = connectionToClient()) TargetPlayFireSound(conn, skipCannonSound);
}

void PlayerCombatOnline::ServerImpactSound() {
  if (!RequireServer(*this, kClass, "ServerImpactSound")) return;
  if (!SoundsOnlyForOwner()) RpcPlayImpactSound();
  else if (auto* conn = connectionToClient()) TargetPlayImpactSound(conn);
}

void PlayerCombatOnline::ServerExplosionSound() {
  if (!RequireServer(*this, kClass, "ServerExplosionSound")) return;
  if (!SoundsOnlyForOwner()) RpcPlayExplosionSound();
  else if (auto* conn = connectionToClient()) TargetPlayExplosionSound(conn);
}

// Tells this player's panel that a target's health has changed. Only the target's id travels, not
// the new value, and id 0 stands for no target and is ignored.
void PlayerCombatOnline::ServerNotifyTargetHpChanged(uint32_t targetNetId) {
  if (!RequireServer(*this, kClass, "ServerNotifyTargetHpChanged")) return;
  if (targetNetId == 0) return;
  if (isLocalPlayer()) {
    // The host's own panel: no call to itself.
    ViewEvent<CombatPanelRefresh>::Raise(world(), {targetNetId});
    return;
  }
  // An object without a client connection has no panel to refresh, so nothing is sent.
  if (auto* conn = connectionToClient()) TargetForceRefreshTarget(conn, targetNetId);
}

// --- what the client shows and plays: the world's combat presenter (none on a dedicated server) ---

PlayerCombatPresenter* PlayerCombatOnline::Presenter() { return PlayerCombatPresenter::Of(world()); }

// The presenter is looked up on each call and may be null, in which case the sound is skipped. The
// other effect calls below follow the same pattern.
void PlayerCombatOnline::ClientFireSound(bool skipCannonSound) {
  if (auto* view = Presenter()) view->FireSound(*this, skipCannonSound);
}

void PlayerCombatOnline::ClientImpactSound() {
  if (auto* view = Presenter()) view->ImpactSound(*this);
}

void PlayerCombatOnline::ClientExplosionSound() {
  if (auto* view = Presenter()) view->ExplosionSound(*this);
}

// Differs from the victim's version below only in the last argument, true here and false there;
// the two must keep passing different values for the presenter to tell them apart.
void PlayerCombatOnline::RpcDamagePopupBody(engine::Vec3 at, int32_t damage, bool powder, bool shield, bool critical) {
  if (auto* view = Presenter()) view->DamagePopup(*this, at, damage, powder, shield, critical, true);
}

void PlayerCombatOnline::TargetDamagePopupForVictimBody(net::NetworkConnection*, engine::Vec3 at, int32_t damage,
                                                        bool powder, bool shield, bool critical) {
  if (auto* view = Presenter()) view->DamagePopup(*this, at, damage, powder, shield, critical, false);
}

// The target is handed on as a net id without a lookup here, so the presenter has to allow for one
// this client does not have spawned. The frost and heal calls do the same.
void PlayerCombatOnline::RpcNpcFreezeFxBody(uint32_t targetNetId, float seconds) {
  if (auto* view = Presenter()) view->NpcFreezeFx(*this, targetNetId, seconds);
}

void PlayerCombatOnline::RpcFrostFxBody(uint32_t targetNetId, int32_t damage) {
  if (auto* view = Presenter()) view->FrostFx(*this, targetNetId, damage);
}

void PlayerCombatOnline::RpcHealHitBody(engine::Vec3 worldPos, int32_t amount, uint32_t targetNetId, std::string ammoId) {
  if (auto* view = Presenter()) view->HealHit(*this, worldPos, amount, targetNetId, ammoId);
}

// --- the owner's combat panel ---

void PlayerCombatOnline::TargetUpdateCombatHealthBody(net::NetworkConnection*, uint32_t targetNetId, int32_t hp,
                                                      int32_t maxHp) {
  // Passes the server's numbers straight on, without checking that the target is spawned here,
  // unlike the attacker call below.
  ViewEvent<CombatHealthShown>::Raise(world(), {targetNetId, hp, maxHp});
}

void PlayerCombatOnline::TargetAddAttackerToPanelBody(net::NetworkConnection*, uint32_t attackerNetId) {
  // An attacker this client does not have spawned is dropped, and nothing here tries again later;
  // the server has to send the call anew for it to appear.
  if (!SpawnedOnClient(world(), attackerNetId)) return;
  ViewEvent<CombatAttackerShown>::Raise(world(), {attackerNetId});
}

void PlayerCombatOnline::TargetForceRefreshTargetBody(net::NetworkConnection*, uint32_t targetNetId) {
  // Raises the same event as the local-player branch of ServerNotifyTargetHpChanged, so the panel
  // needs only one listener for a host and for a remote client.
  ViewEvent<CombatPanelRefresh>::Raise(world(), {targetNetId});
}

}  // namespace tdw

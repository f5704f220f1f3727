// PlayerCombatOnline: the calls the server sends to clients about shots, hits, heals and
// kills, and what a client does with each: who hears the shot, impact and explosion sounds,
// the floating numbers, the frost visual and the owner's combat panel (through view events).
// A dedicated server shows and plays nothing.
#include <algorithm>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatSoundSettings.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/DamagePopupSpawner.h"
#include "game/combat/FrostSnowflakeFx.h"
#include "game/combat/SpriteFrames.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/ShipHitEffect.h"
#include "game/common/PerfCompat.h"
#include "game/common/ServerGuard.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/AmmoDatabase.h"
#include "game/common/DedicatedServer.h"
#include "game/npc/NpcClientVisuals.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"

namespace tdw {

namespace {
constexpr std::string_view kClass = "PlayerCombatOnline";

engine::GameObject* SpawnedOnClient(engine::World& w, uint32_t netId) {
  if (netId == 0) return nullptr;
  auto* client = w.FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->FindSpawned(netId) : nullptr;
  return id && !id->Destroyed() ? id->Owner() : nullptr;
}
}  // namespace

// --- who hears the shots ---

bool PlayerCombatOnline::OthersHearShots() const { return CombatSoundSettings::OthersHearShots(world()); }

bool PlayerCombatOnline::SoundsOnlyForOwner() const { return !OthersHearShots() && !PerfCompat::Legacy(); }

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

void PlayerCombatOnline::ServerNotifyTargetHpChanged(uint32_t targetNetId) {
  if (!RequireServer(*this, kClass, "ServerNotifyTargetHpChanged")) return;
  if (targetNetId == 0) return;
  if (isLocalPlayer()) {
    // The host's own panel: no call to itself.
    ViewEvent<CombatPanelRefresh>::Raise(world(), {targetNetId});
    return;
  }
  if (auto* conn = connectionToClient()) TargetForceRefreshTarget(conn, targetNetId);
}

// --- sounds on the client ---

void PlayerCombatOnline::PlayLocalSound(const std::string& clip) {
  if (clip.empty() || DedicatedServer::Active() || !SettingsSoundUI::EffectsEnabled()) return;
  auto sound = audio::AudioSystem::Of(world()).Load(clip);
  if (!sound) return;
  auto* source = audioSource.Get();
  if (!source) {
    source = GetComponent<audio::AudioSource>();
    if (!source) source = gameObject().AddComponent<audio::AudioSource>();
    audioSource = source;
  }
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(sound);
}

void PlayerCombatOnline::ClientFireSound(bool skipCannonSound) {
  const bool mine = isLocalPlayer();
  const bool others = OthersHearShots();
  if (!mine && !others) return;
  if (!skipCannonSound) PlayLocalSound(fireSound);
  if (mine && !others)
    if (auto* spawner = CombatVisualSpawner::Instance()) {
      auto* inv = Ammo();
      spawner->PlayFireSound(inv ? inv->selectedAmmoId.Value() : std::string());
    }
}

void PlayerCombatOnline::ClientImpactSound() {
  if (isLocalPlayer() || OthersHearShots()) PlayLocalSound(impactSound);
}

void PlayerCombatOnline::ClientExplosionSound() {
  if (!(isLocalPlayer() || OthersHearShots())) return;
  // Only through a source that an earlier shot or impact made here.
  auto* source = audioSource.Get();
  if (explosionSound.empty() || !source || !SettingsSoundUI::EffectsEnabled() || DedicatedServer::Active()) return;
  auto sound = audio::AudioSystem::Of(world()).Load(explosionSound);
  if (!sound) return;
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(sound);
}

// --- numbers and visuals ---

bool PlayerCombatOnline::IsOnScreenForFx(engine::World& world, engine::Vec3 position) {
  render::Camera* cam = render::Camera::Main(world);
  if (!cam) return true;
  const render::Rect view = cam->ViewRect();
  if (view.width <= 0 || view.height <= 0) return true;
  const float vx = (position.x - view.x) / view.width;
  const float vy = (position.y - view.y) / view.height;
  return vx >= -0.15f && vx <= 1.15f && vy >= -0.15f && vy <= 1.15f;
}

void PlayerCombatOnline::RpcDamagePopupBody(engine::Vec3 at, int32_t damage, bool powder, bool shield, bool critical) {
  if (DedicatedServer::Active()) return;
  if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage, powder, shield, critical);
  if (isLocalPlayer() || OthersHearShots()) PlayLocalSound(impactSound);
}

void PlayerCombatOnline::TargetDamagePopupForVictimBody(net::NetworkConnection*, engine::Vec3 at, int32_t damage,
                                                        bool powder, bool shield, bool critical) {
  if (DedicatedServer::Active()) return;
  if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage, powder, shield, critical);
}

// The ice over a computer ship frozen by this ship's shot, from this ship's freeze settings.
void PlayerCombatOnline::RpcNpcFreezeFxBody(uint32_t targetNetId, float seconds) {
  if (DedicatedServer::Active()) return;
  auto* target = targetNetId ? net::NetworkClient::For(world()).FindSpawned(targetNetId) : nullptr;
  if (!target) return;
  NpcFreezeVisual::Play(&target->gameObject(), GetComponent<PlayerFreezeEffectOnline>(), seconds);
}

void PlayerCombatOnline::RpcFrostFxBody(uint32_t targetNetId, int32_t damage) {
  if (DedicatedServer::Active()) return;
  engine::GameObject* target = SpawnedOnClient(world(), targetNetId);
  if (!target) return;
  const engine::Vec3 at = target->transform().position();
  if (!IsOnScreenForFx(world(), at)) return;
  if (damage > 0)
    if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage);
  FrostSnowflakeFx::Play(target, CombatPicture(frostSnowflakeSprite));
  ViewEvent<FrostFxShown>::Raise(world(), {targetNetId, damage, frostSnowflakeSprite});
}

void PlayerCombatOnline::RpcHealHitBody(engine::Vec3 worldPos, int32_t amount, uint32_t targetNetId, std::string ammoId) {
  if (DedicatedServer::Active()) return;
  if (auto* popups = DamagePopupSpawner::Instance()) popups->SpawnHeal(worldPos, amount);
  engine::GameObject* target = SpawnedOnClient(world(), targetNetId);
  if (target)
    if (auto* hit = target->GetComponentInChildren<ShipHitEffect>(true)) hit->PlayHeal();
  auto* lp = net::NetworkClient::For(world()).localPlayer();
  const bool targetIsMe = target && lp && lp->Owner() == target;
  if (!(targetIsMe || isLocalPlayer() || OthersHearShots())) return;
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* ammo = table && !ammoId.empty() ? table->GetAmmo(ammoId) : nullptr;
  PlayLocalSound(ammo && !ammo->hitSound.empty() ? ammo->hitSound : impactSound);
}

// --- the owner's combat panel ---

void PlayerCombatOnline::TargetUpdateCombatHealthBody(net::NetworkConnection*, uint32_t targetNetId, int32_t hp,
                                                      int32_t maxHp) {
  ViewEvent<CombatHealthShown>::Raise(world(), {targetNetId, hp, maxHp});
}

void PlayerCombatOnline::TargetAddAttackerToPanelBody(net::NetworkConnection*, uint32_t attackerNetId) {
  if (!SpawnedOnClient(world(), attackerNetId)) return;
  ViewEvent<CombatAttackerShown>::Raise(world(), {attackerNetId});
}

void PlayerCombatOnline::TargetForceRefreshTargetBody(net::NetworkConnection*, uint32_t targetNetId) {
  ViewEvent<CombatPanelRefresh>::Raise(world(), {targetNetId});
}

}  // namespace tdw

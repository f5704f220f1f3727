/*
 * Turns the combat events of a player ship into sounds, floating numbers and effects on the
 * client. Install hands the world a presenter, and the combat code then calls its overrides with
 * the ship concerned. Most sounds pass through PlayLocalSound, which gives a ship its audio source
 * on first use; ExplosionSound relies on that source being there already. Sounds are limited to
 * the local player's ship, ships whose shots others may hear and, for heals, the ship being
 * healed, while the visuals have no such limit.
 */
#include "game/combat/view/PlayerCombatView.h"

#include <memory>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/GameObject.h"
#include "engine/World.h"
#include "game/combat/CombatViewEvents.h"
#include "game/combat/CombatVisualSpawner.h"
#include "game/combat/view/DamagePopupSpawner.h"
#include "game/combat/view/FrostSnowflakeFx.h"
#include "game/combat/PlayerAmmoInventoryOnline.h"
#include "game/combat/PlayerCombatOnline.h"
#include "game/combat/view/ShipHitEffect.h"
#include "game/combat/view/ShipVictoryEffect.h"
#include "game/combat/view/SpriteFrames.h"
#include "game/common/DedicatedServer.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/AmmoDatabase.h"
#include "game/loadout/PlayerFreezeEffectOnline.h"
#include "game/npc/view/NpcClientVisuals.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"

namespace tdw {

namespace {
// Gives null for id 0, for a world with no network client, and for an object that is unknown or
// already destroyed, so callers need one test.
engine::GameObject* SpawnedOnClient(engine::World& w, uint32_t netId) {
  if (netId == 0) return nullptr;
  auto* client = w.FindService<net::NetworkClient>();
  net::NetworkIdentity* id = client ? client->FindSpawned(netId) : nullptr;
  return id && !id->Destroyed() ? id->Owner() : nullptr;
}
}  // namespace

void PlayerCombatView::Install(engine::World& world) {
  PlayerCombatPresenter::Install(world, std::make_unique<PlayerCombatView>());
  CombatVisualSpawner::InstallClientHalf(world);
}

// --- sounds ---

void PlayerCombatView::PlayLocalSound(PlayerCombatOnline& ship, const std::string& clip) {
  // These tests and the load come before any component is added, so a muted client or a missing
  // clip leaves the ship without a sound source.
  if (clip.empty() || DedicatedServer::Active() || !SettingsSoundUI::EffectsEnabled()) return;
  auto sound = audio::AudioSystem::Of(ship.world()).Load(clip);
  if (!sound) return;
  auto* sounds = ship.GetComponent<PlayerCombatSounds>();
  if (!sounds) sounds = ship.gameObject().AddComponent<PlayerCombatSounds>();
  auto* source = sounds->audioSource.Get();
  if (!source) {
    // An audio source already on the ship is shared, not doubled; the handle then spares later
    // calls the search.
    source = ship.GetComponent<audio::AudioSource>();
    if (!source) source = ship.gameObject().AddComponent<audio::AudioSource>();
    sounds->audioSource = source;
  }
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(sound);
}

void PlayerCombatView::FireSound(PlayerCombatOnline& ship, bool skipCannonSound) {
  const bool mine = ship.isLocalPlayer();
  const bool others = ship.OthersHearShots();
  if (!mine && !others) return;
  if (!skipCannonSound) PlayLocalSound(ship, ship.fireSound);
  // A local ship whose shots others do not hear gets the ammo's own fire sound on top of the
  // cannon clip. `skipCannonSound` silences just the clip, so this one still plays.
  if (mine && !others)
    if (auto* spawner = CombatVisualSpawner::Instance()) {
      auto* inv = ship.GetComponent<PlayerAmmoInventoryOnline>();
      spawner->PlayFireSound(inv ? inv->selectedAmmoId.Value() : std::string());
    }
}

void PlayerCombatView::ImpactSound(PlayerCombatOnline& ship) {
  if (ship.isLocalPlayer() || ship.OthersHearShots()) PlayLocalSound(ship, ship.impactSound);
}

void PlayerCombatView::ExplosionSound(PlayerCombatOnline& ship) {
  if (!(ship.isLocalPlayer() || ship.OthersHearShots())) return;
  // Only through a source that an earlier shot or impact made here.
  auto* sounds = ship.GetComponent<PlayerCombatSounds>();
  auto* source = sounds ? sounds->audioSource.Get() : nullptr;
  // No source is made here, so a ship that has not yet played a clip explodes in silence.
  if (ship.explosionSound.empty() || !source || !SettingsSoundUI::EffectsEnabled() || DedicatedServer::Active()) return;
  auto sound = audio::AudioSystem::Of(ship.world()).Load(ship.explosionSound);
  if (!sound) return;
  source->SetVolume(SettingsSoundUI::EffectsVolume());
  source->PlayOneShot(sound);
}

// --- numbers and visuals ---

bool PlayerCombatView::IsOnScreenForFx(engine::World& world, engine::Vec3 position) {
  render::Camera* cam = render::Camera::Main(world);
  if (!cam) return true;
  const render::Rect view = cam->ViewRect();
  // An empty view would divide by zero below, so it counts as on screen.
  if (view.width <= 0 || view.height <= 0) return true;
  const float vx = (position.x - view.x) / view.width;
  const float vy = (position.y - view.y) / view.height;
  // Tested in fractions of the view: one that starts at x = -10 and is 20 wide accepts x from -13
  // to 13.
  return vx >= -0.15f && vx <= 1.15f && vy >= -0.15f && vy <= 1.15f;
}

void PlayerCombatView::DamagePopup(PlayerCombatOnline& ship, engine::Vec3 at, int damage, bool powder, bool shield,
                                   bool critical, bool impactSound) {
  if (DedicatedServer::Active()) return;
  if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage, powder, shield, critical);
  // The number is shown whoever fired; the hearing rule covers the sound alone.
  if (impactSound && (ship.isLocalPlayer() || ship.OthersHearShots())) PlayLocalSound(ship, ship.impactSound);
}

// The ice over a computer ship frozen by this ship's shot, from this ship's freeze settings.
void PlayerCombatView::NpcFreezeFx(PlayerCombatOnline& ship, uint32_t targetNetId, float seconds) {
  if (DedicatedServer::Active()) return;
  auto* target = targetNetId ? net::NetworkClient::For(ship.world()).FindSpawned(targetNetId) : nullptr;
  if (!target) return;
  NpcFreezeVisual::Play(&target->gameObject(), ship.GetComponent<PlayerFreezeEffectOnline>(), seconds);
}

void PlayerCombatView::FrostFx(PlayerCombatOnline& ship, uint32_t targetNetId, int damage) {
  if (DedicatedServer::Active()) return;
  engine::World& world = ship.world();
  engine::GameObject* target = SpawnedOnClient(world, targetNetId);
  if (!target) return;
  const engine::Vec3 at = target->transform().position();
  // Off screen the whole effect is dropped, including the FrostFxShown event, so its listeners
  // hear just of effects that were really played.
  if (!IsOnScreenForFx(world, at)) return;
  // Zero damage still gets the snowflake, without a number.
  if (damage > 0)
    if (auto* popups = DamagePopupSpawner::Instance()) popups->Spawn(at, damage);
  FrostSnowflakeFx::Play(target, CombatPicture(ship.frostSnowflakeSprite));
  ViewEvent<FrostFxShown>::Raise(world, {targetNetId, damage, ship.frostSnowflakeSprite});
}

void PlayerCombatView::HealHit(PlayerCombatOnline& ship, engine::Vec3 at, int amount, uint32_t targetNetId,
                               const std::string& ammoId) {
  if (DedicatedServer::Active()) return;
  engine::World& world = ship.world();
  if (auto* popups = DamagePopupSpawner::Instance()) popups->SpawnHeal(at, amount);
  engine::GameObject* target = SpawnedOnClient(world, targetNetId);
  // A target already gone loses just its burst; the number stands at `at`, and the sound may still
  // play.
  if (target)
    if (auto* hit = target->GetComponentInChildren<ShipHitEffect>(true)) hit->PlayHeal();
  auto* lp = net::NetworkClient::For(world).localPlayer();
  // The healed player hears the heal even when the shooter's shots are otherwise not heard.
  const bool targetIsMe = target && lp && lp->Owner() == target;
  if (!(targetIsMe || ship.isLocalPlayer() || ship.OthersHearShots())) return;
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* ammo = table && !ammoId.empty() ? table->GetAmmo(ammoId) : nullptr;
  // The ammo's hit sound comes first; an unknown ammo, an empty id or an ammo without one falls
  // back to the ship's impact sound. The clip plays from the shooter's source, not the target's.
  PlayLocalSound(ship, ammo && !ammo->hitSound.empty() ? ammo->hitSound : ship.impactSound);
}

void PlayerCombatView::VictoryEffect(PlayerCombatOnline& ship) {
  if (auto* effect = ship.gameObject().GetComponentInChildren<ShipVictoryEffect>(true)) effect->PlayVictory();
}

}  // namespace tdw

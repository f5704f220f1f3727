// The spawner's client half: it stages the shots the server announces, with their sounds.
#include "game/combat/view/ShotStaging.h"

#include <algorithm>
#include <cmath>

#include "audio/AudioSource.h"
#include "audio/AudioSystem.h"
#include "engine/World.h"
#include "game/combat/CombatFxReceived.h"
#include "game/combat/CombatSoundSettings.h"
#include "game/combat/view/FlameBreathFx.h"
#include "game/combat/view/MuzzleFlashFx.h"
#include "game/combat/view/ProjectileItemVisual.h"
#include "game/combat/view/ProjectileVisual.h"
#include "game/common/SettingsSoundUI.h"
#include "game/data/AmmoDatabase.h"
#include "game/data/ItemDatabase.h"
#include "game/items/ItemViewEvents.h"
#include "game/items/PlayerItemInventoryOnline.h"
#include "game/maps/MapLocationOnline.h"
#include "game/maps/view/ShipSpriteController.h"
#include "net/NetworkClient.h"
#include "net/NetworkIdentity.h"
#include "render/Camera.h"
#include "render/SpriteRenderer.h"

namespace tdw {
namespace {

// One clamped value serves both the projectile's flight and a broadside's impact countdown, so the
// two stay in step even when the message carries a zero or huge duration.
float SafeDuration(float d) {
  return std::clamp(d, CombatVisualSpawner::kMinDuration, CombatVisualSpawner::kMaxDuration);
}

}  // namespace

// The result may be empty or hold only part of the shooter: net id 0, or an id not spawned on this
// client, gives neither controller nor renderer. The controller's own ship renderer is preferred,
// and a renderer found among the object's children stands in when there is none. Callers pass the
// result on unchecked, because ReadShooter copes with missing parts.
ShotShooter ResolveShooter(engine::World& world, uint32_t netId) {
  ShotShooter s;
  if (netId == 0) return s;
  auto* id = net::NetworkClient::For(world).FindSpawned(netId);
  if (!id) return s;
  auto* ctrl = id->GetComponent<ShipSpriteController>();
  s.controller = ctrl;
  render::SpriteRenderer* r = ctrl ? ctrl->shipSpriteRenderer.Get() : nullptr;
  if (!r) r = id->gameObject().GetComponentInChildren<render::SpriteRenderer>(false);
  s.renderer = r;
  return s;
}

// Facing is written even when the answer is false, but bounds only when it is true, so callers
// must not read bounds after a false. Without a reported facing, the signs of the aim decide: a
// target at (-3, 0) gives (-1, 1), as zero counts as positive.
bool ReadShooter(const ShotShooter& shooter, engine::Vec2 toTarget, engine::Vec2& facing, render::Rect& bounds) {
  facing = {toTarget.x >= 0 ? 1.0f : -1.0f, toTarget.y >= 0 ? 1.0f : -1.0f};
  const render::SpriteRenderer* r = shooter.renderer.Get();
  // A hull that is missing, disabled, off every camera or at most a quarter opaque gives no muzzle
  // point, so no flash betrays a faded ship and the shot starts from its fallback position.
  if (!r || !r->enabled() || !render::Camera::AnySees(*r) || r->color.a <= 0.25f) return false;
  engine::Vec2 reported;
  if (auto* ctrl = shooter.controller.Get(); ctrl && ctrl->TryGetFacing(reported)) facing = reported;
  bounds = r->WorldBounds();
  return true;
}

// The flash follows the hull's longer side: a 2 by 1 hull gives 0.48. Sides below about 0.92 get
// the minimum of 0.22, and sides above 3.125 the maximum of 0.75.
float MuzzleSize(const render::Rect& bounds) {
  return std::clamp(std::max(bounds.width, bounds.height) * 0.24f, 0.22f, 0.75f);
}

void CombatVisualSpawner::RegisterClient() {
  auto* w = engine::World::Current();
  if (!w) return;
  auto& client = net::NetworkClient::For(*w);
  // Dropping the earlier handler first lets this be called again for the same client without
  // registering on top of it.
  client.UnregisterHandler<CombatFxMessage>();
  client.RegisterHandler<CombatFxMessage>(&CombatVisualSpawner::OnCombatFxMessage, true);
}

void CombatVisualSpawner::OnCombatFxMessage(const CombatFxMessage& m) {
  // Raised before the spawner is looked up, so subscribers hear of the shot even in a world that
  // has no spawner to draw it.
  if (auto* w = engine::World::Current()) ViewEvent<CombatFxReceived>::Raise(*w, {m});
  auto* spawner = Instance();
  if (!spawner) return;
  const std::string ammo = m.ammoId.value_or("");
  // Any kind other than a broadside is staged as a single projectile, including values this client
  // does not know.
  if (m.kind == static_cast<uint8_t>(CombatFxKind::Broadside))
    spawner->ClientPlayPlayerBroadside(m.from, m.targetNetId, m.fallbackTargetPosition, ammo, m.duration,
                                       m.fromMapNumber, m.fromMapLayer, m.shooterNetId);
  else
    spawner->ClientPlayProjectileToTarget(m.from, m.targetNetId, m.fallbackTargetPosition, ammo, m.duration,
                                          m.fromMapNumber, m.fromMapLayer, m.shooterNetId);
}

void CombatVisualSpawner::InstallClientHalf(engine::World& world) {
  SetClientHalf(world, {.awake = [](CombatVisualSpawner& s) { s.ClientAwake(); },
                        .lateUpdate = [](CombatVisualSpawner& s) { s.ClientLateUpdate(); }});
}

void CombatVisualSpawner::ClientAwake() {
  auto* source = GetComponent<audio::AudioSource>();
  if (!source) source = gameObject().AddComponent<audio::AudioSource>();
  source->playOnAwake = false;
  audioSource_ = source;
  // Each spawner subscribes for itself, so the check against Instance keeps one flight from being
  // staged by several of them.
  itemFlights_ = ViewEvent<ProjectileItemFlightShown>::Subscribe(world(), [this](const ProjectileItemFlightShown& e) {
    if (Instance() == this) PlayProjectileItem(e.from, e.targetNetId, e.fallback, e.itemId, e.duration, e.shooterIsLocal);
  });
}

void CombatVisualSpawner::PlayProjectileItem(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                                             const std::string& itemId, float duration, bool shooterIsLocal) {
  const ItemDatabase* db = ItemDatabase::Instance();
  const UsableItemDefinition* def = db ? db->GetItem(itemId) : nullptr;
  // All of this is checked ahead of the sound, so an unknown item or a missing prefab leaves
  // neither a sound nor a half-made visual.
  if (!def || projectileItemPrefab.empty() || !world().HasPrefab(projectileItemPrefab)) return;
  // The local player's own throw is heard whatever the setting for other players' shots says.
  if (!def->customFireSound.empty() && (shooterIsLocal || CombatSoundSettings::OthersHearShots(world()))) PlayCustomSound(def->customFireSound);
  engine::GameObject* g = world().Instantiate(projectileItemPrefab);
  if (!g) return;
  g->transform().SetPosition(from);
  if (auto* visual = g->GetComponent<ProjectileItemVisual>()) visual->Play(from, targetNetId, fallback, def, duration);
}

// The local player is cached with its map location and looked up again once it is gone or
// inactive. If no active replacement is found, a cached but inactive player still serves as the
// point to measure from.
bool CombatVisualSpawner::IsWithinVisibleRange(engine::Vec3 position, int mapNumber, int mapLayer) {
  engine::GameObject* lp = localPlayer_.Get();
  if (!lp || !lp->activeInHierarchy()) {
    auto* id = net::NetworkClient::For(world()).localPlayer();
    if (id && id->gameObject().activeInHierarchy()) {
      localPlayer_ = &id->gameObject();
      localPlayerMapLocation_ = id->GetComponent<MapLocationOnline>();
      lp = localPlayer_.Get();
    }
  }
  // With no local player there is nothing to measure from, so everything counts as visible.
  if (!lp) return true;
  // Map and layer must both match, because positions on different maps can lie close together in
  // coordinates. A player without a map location skips this test and is judged by distance alone.
  if (auto* loc = localPlayerMapLocation_.Get();
      loc && (loc->mapNumber.Value() != mapNumber || loc->mapLayer.Value() != mapLayer))
    return false;
  const engine::Vec3 me = lp->transform().position();
  const float dx = me.x - position.x;
  const float dy = me.y - position.y;
  // Comparing squares avoids a root, and depth is ignored. With a limit of 10, an offset of (6, 8)
  // gives 100 against 100 and is still visible, as the edge is included.
  return dx * dx + dy * dy <= maxVisibleDistance * maxVisibleDistance;
}

// Flash, projectile and sound are independent here: a hidden shooter loses only the flash, and a
// missing projectile template only the projectile. The range test comes first, so a distant shot
// is silent as well as unseen.
void CombatVisualSpawner::ClientPlayProjectileToTarget(engine::Vec3 from, uint32_t targetNetId,
                                                       engine::Vec3 fallback, const std::string& ammoId,
                                                       float duration, int fromMapNumber, int fromMapLayer,
                                                       uint32_t muzzleShooterNetId) {
  if (!IsWithinVisibleRange(from, fromMapNumber, fromMapLayer)) return;
  // A fire-breathing shooter shows its breath instead of a flash and a projectile.
  const FlameSortingRef projectileSorting{0, ProjectileVisual::kSortingOrder};
  if (FlameBreathFx::TryPlay(muzzleShooterNetId, targetNetId, fallback, duration,
                             hasProjectileTemplate ? &projectileSorting : nullptr)) {
    // The early return skips the sound at the end of the method, so the breath has to play it
    // here.
    if (CombatSoundSettings::OthersHearShots(world())) PlayFireSound(ammoId);
    return;
  }
  engine::Vec3 launch = from;
  const engine::Vec2 toTarget{fallback.x - from.x, fallback.y - from.y};
  engine::Vec2 facing;
  render::Rect bounds;
  if (muzzleShooterNetId != 0 && ReadShooter(ResolveShooter(world(), muzzleShooterNetId), toTarget, facing, bounds)) {
    launch = MuzzleFlashFx::HullMuzzle(bounds, facing, toTarget, world().random().Range(-0.6f, 0.6f));
    // The direction is taken again from the muzzle, not from the announced position, so the flash
    // points along the path the projectile will really fly.
    MuzzleFlashFx::Spawn(launch, {fallback.x - launch.x, fallback.y - launch.y}, MuzzleSize(bounds), false);
  }
  if (hasProjectileTemplate) {
    if (auto* p = ProjectileVisual::Rent(launch)) p->PlayToTarget(targetNetId, fallback, ammoId, SafeDuration(duration), -1, false);
  }
  if (CombatSoundSettings::OthersHearShots(world())) PlayFireSound(ammoId);
}

void CombatVisualSpawner::ClientPlayPlayerBroadside(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                                                    const std::string& ammoId, float duration, int fromMapNumber,
                                                    int fromMapLayer, uint32_t shooterNetId) {
  // Unlike a single shot, a broadside without a projectile template is dropped whole, sound
  // included.
  if (!IsWithinVisibleRange(from, fromMapNumber, fromMapLayer) || !hasProjectileTemplate) return;
  // Played once for the volley; the cannons launched later make no sound of their own.
  if (CombatSoundSettings::OthersHearShots(world())) PlayFireSound(ammoId);
  StartBroadside(from, targetNetId, fallback, ammoId, duration, shooterNetId);
}

void CombatVisualSpawner::StartBroadside(engine::Vec3 from, uint32_t targetNetId, engine::Vec3 fallback,
                                         const std::string& ammoId, float duration, uint32_t shooterNetId) {
  // Entries from pendingCount_ onward are finished broadsides kept for reuse, and the vector grows
  // only when none is left. A reused entry still holds its old values, so every field must be set
  // again below.
  if (pendingCount_ == pending_.size()) pending_.emplace_back();
  PendingBroadside& b = pending_[pendingCount_++];
  b.from = from;
  b.fallback = fallback;
  b.targetNetId = targetNetId;
  b.ammoId = ammoId;
  b.safeDuration = SafeDuration(duration);
  b.untilImpact = b.safeDuration;
  b.impactDone = false;
  b.nextCannon = 0;
  b.untilNextCannon = 0;
  engine::Vec3 dir = fallback - from;
  const float len = dir.Magnitude();
  dir = len > 0.00001f ? dir / len : engine::Vec3{0, 0, 0};
  // A target on top of the shooter has no direction, so the volley is treated as aimed along +x;
  // otherwise perp would be zero and the shots would lose their sideways spread. For an aim along
  // +x, perp is (0, 1, 0).
  if (dir.x * dir.x + dir.y * dir.y + dir.z * dir.z < 0.001f) dir = {1, 0, 0};
  b.perp = {-dir.y, dir.x, 0};
  // The shooter is looked up once, but its hull is read again for each cannon, so later shots
  // leave from where the ship has moved to.
  b.shooter = ResolveShooter(world(), shooterNetId);
  b.sparkle = false;
  if (auto* id = shooterNetId ? net::NetworkClient::For(world()).FindSpawned(shooterNetId) : nullptr)
    if (auto* items = id->GetComponent<PlayerItemInventoryOnline>()) b.sparkle = items->IsWinterLightActive();
  const AmmoDatabase* table = AmmoDatabase::Instance();
  const AmmoDefinition* ammo = table && !ammoId.empty() ? table->GetAmmo(ammoId) : nullptr;
  if (ammo && ammo->singleStreamBroadside) {
    // One stream from the hull's centre line.
    engine::Vec3 launch = from;
    const engine::Vec2 toTarget{fallback.x - from.x, fallback.y - from.y};
    engine::Vec2 facing;
    render::Rect bounds;
    if (ReadShooter(b.shooter, toTarget, facing, bounds)) {
      launch = MuzzleFlashFx::HullMuzzle(bounds, facing, toTarget, 0);
      MuzzleFlashFx::Spawn(launch, {fallback.x - launch.x, fallback.y - launch.y}, MuzzleSize(bounds), false);
    }
    if (auto* p = ProjectileVisual::Rent(launch)) {
      p->PlayToTarget(targetNetId, fallback, ammoId, b.safeDuration, 0, true);
      p->sparkle = b.sparkle;
    }
    // Counts all eight cannons as fired, so ClientLateUpdate launches nothing more and keeps the
    // entry only until its impact.
    b.nextCannon = 8;
    return;
  }
  // The first cannon fires at once; with no delay all eight do.
  LaunchCannon(b);
  while (broadsideStaggerDelay <= 0 && b.nextCannon < 8) LaunchCannon(b);
}

void CombatVisualSpawner::LaunchCannon(PendingBroadside& b) {
  // One random value shifts both ends of the path to the same side: at 0.9 the aim moves by 0.09
  // and the launch by 0.495, so the shots draw together towards the target.
  const float r = world().random().Range(-0.9f, 0.9f);
  const engine::Vec3 aim = b.fallback + b.perp * (r * 0.1f);
  engine::Vec3 launch = b.from + b.perp * (r * 0.55f);
  // The cannons spread from one end of the gun deck (the first) to the other (the eighth).
  const engine::Vec2 toTarget{b.fallback.x - b.from.x, b.fallback.y - b.from.y};
  engine::Vec2 facing;
  render::Rect bounds;
  if (ReadShooter(b.shooter, toTarget, facing, bounds)) {
    const int i = b.nextCannon;
    // Cannon 0 gets 1, cannon 3 about 0.14 and cannon 7 gets -1, before a small jitter that keeps
    // the row from looking ruled.
    const float t = 1 - 2.0f * static_cast<float>(i) / 7 + world().random().Range(-0.06f, 0.06f);
    launch = MuzzleFlashFx::HullMuzzle(bounds, facing, toTarget, t);
    MuzzleFlashFx::Spawn(launch, {aim.x - launch.x, aim.y - launch.y}, MuzzleSize(bounds) * 0.8f, i % 2 == 1);
  }
  if (auto* p = ProjectileVisual::Rent(launch)) {
    p->PlayToTarget(b.targetNetId, aim, b.ammoId, b.safeDuration, b.nextCannon, true);
    p->sparkle = b.sparkle;
  }
  ++b.nextCannon;
  // The wait restarts in full and time overshot is not carried over, so a long frame delays the
  // remaining cannons instead of bunching them.
  b.untilNextCannon = broadsideStaggerDelay;
}

// After the frame's updates, as a routine would resume: at most one cannon per frame.
void CombatVisualSpawner::ClientLateUpdate() {
  const float dt = world().time().deltaTime;
  for (size_t i = 0; i < pendingCount_;) {
    // This reference must stay valid through the whole step, so nothing called from here may start
    // a broadside, which could make the vector reallocate.
    PendingBroadside& b = pending_[i];
    if (b.nextCannon < 8) {
      b.untilNextCannon -= dt;
      if (b.untilNextCannon <= 0) LaunchCannon(b);
    }
    // The impact is timed from the start of the volley and does not wait for the last cannon.
    if (!b.impactDone) {
      b.untilImpact -= dt;
      if (b.untilImpact <= 0) {
        b.impactDone = true;
        PlaySingleHitEffectForBroadside(b);
      }
    }
    if (b.nextCannon >= 8 && b.impactDone) {
      // The last live entry moves into this place and the finished one goes behind the live range
      // for reuse. Continuing without advancing i gives the moved entry its step in this same
      // frame.
      std::swap(pending_[i], pending_[pendingCount_ - 1]);
      --pendingCount_;
      continue;
    }
    ++i;
  }
}

// The whole volley shows one hit, at the target's position now and not when the shots were fired.
// If there is no target id or the target has despawned, the announced position is used.
void CombatVisualSpawner::PlaySingleHitEffectForBroadside(const PendingBroadside& b) {
  engine::Vec3 at = b.fallback;
  if (b.targetNetId != 0)
    if (auto* id = net::NetworkClient::For(world()).FindSpawned(b.targetNetId)) at = id->transform().position();
  AmmoHitEffect::SpawnIfConfigured(b.ammoId, at, nullptr);
}

void CombatVisualSpawner::PlayFireSound(const std::string& ammoId) { PlayCustomSound(FireSoundFor(ammoId)); }

void CombatVisualSpawner::PlayCustomSound(const std::string& clip) {
  if (clip.empty() || !SettingsSoundUI::EffectsEnabled()) return;
  // Counted and remembered before the headless check, so these two fields record shots even where
  // no audio can play. Sounds switched off in the settings are not counted.
  ++shotSoundsPlayed;
  lastShotSound = clip;
  auto& sound = audio::AudioSystem::Of(world());
  if (sound.headless()) return;
  auto* source = audioSource_.Get();
  if (!source) return;
  if (auto loaded = sound.Load(clip)) source->PlayOneShot(loaded, SettingsSoundUI::EffectsVolume());
}

}  // namespace tdw
